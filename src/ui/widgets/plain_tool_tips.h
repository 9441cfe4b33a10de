#pragma once

namespace raduvaviri {

// Shows every widget's tool tip as the plain text it is: tool tips name project
// and port names whole, texts of language files and a device's words, which
// Qt would draw as rich text when they look like markup. The text a widget
// holds stays as it was set. Installed once on the application; idempotent.
void showToolTipsAsPlainText();

}  // namespace raduvaviri
