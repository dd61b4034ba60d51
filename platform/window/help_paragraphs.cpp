// SPDX-License-Identifier: MIT
// Help text joined into paragraphs (see help_paragraphs.h).
#include "platform/window/help_paragraphs.h"

namespace winmodel {

std::string help_paragraphs(std::string_view text) {
    std::string out(text);
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        const bool joins = out[i] == '\n' && out[i + 1] != '\n' && out[i + 1] != ' ' &&
                           out[i + 1] != '-' && (i == 0 || out[i - 1] != '\n');
        if (joins) {
            out[i] = ' ';
        }
    }
    return out;
}

}  // namespace winmodel
