#pragma once

#include <string>
#include <vector>

#include "model/user_interaction.h"
#include "model/workspace.h"
#include "texts/text_table.h"

namespace raduvaviri {

// The state that lives for the whole run, owned by the application and handed
// to every window by reference.
struct AppContext {
    explicit AppContext(UserInteraction& ui) : interaction(ui) {}

    Workspace workspace;
    TextTable texts;
    UserInteraction& interaction;
    // The data fields of the last row copied in either rule editor, in column order.
    std::vector<std::string> Row_Copy_Buffer;

    const std::string& text(int index) const { return texts.text(index); }
};

// A window that copies its texts from the text table.
class LanguageAware {
public:
    virtual ~LanguageAware() = default;
    virtual void Set_Lang() = 0;
};

}  // namespace raduvaviri
