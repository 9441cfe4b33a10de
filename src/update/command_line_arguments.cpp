/*
 * Walks the text once and collects one argument at a time. The flag quoted makes blanks part of
 * the argument; inArgument tells an empty argument from none at all.
 */
#include "update/command_line_arguments.h"

namespace raduvaviri {

std::vector<std::string> splitCommandLine(std::string_view text) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;  // a quote alone starts an (empty) argument too
    bool quoted = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (!quoted && (c == ' ' || c == '\t')) {
            if (inArgument) {
                arguments.push_back(std::move(current));
                current.clear();
                inArgument = false;
            }
            ++i;
            continue;
        }
        inArgument = true;
        if (c == '\\') {
            std::size_t count = 0;
            while (i < text.size() && text[i] == '\\') {
                ++count;
                ++i;
            }
            if (i < text.size() && text[i] == '"') {
                // Three backslashes and a quote give one backslash and a literal quote; two give
                // one backslash and leave the quote to switch quoting.
                current.append(count / 2, '\\');
                if (count % 2 == 1) {
                    current += '"';
                    ++i;
                }
                // With an even count the quote is handled as a quote on the next pass.
            } else {
                current.append(count, '\\');
            }
            continue;
        }
        if (c == '"') {
            // The pair does not end the quoting: "a""b c" is the single argument a"b c.
            if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                current += '"';
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    // The end of the text also closes an argument whose quote is still open.
    if (inArgument) arguments.push_back(std::move(current));
    return arguments;
}

}  // namespace raduvaviri
