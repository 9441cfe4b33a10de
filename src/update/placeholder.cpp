// The device update core lives here.
