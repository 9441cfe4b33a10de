// The image builder lives here.
