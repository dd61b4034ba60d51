// SPDX-License-Identifier: MIT
// The dialog template reader (format in dialog_template.h).
//
// Threads: main thread only.
#include "platform/window/dialog_template.h"

#include <charconv>
#include <optional>

#include "platform/window/resources.h"
#include "platform/window/win_styles.h"

namespace winmodel {
namespace {

// Reads a dialog template, a text with one window per line, into a DialogTemplate.
// parse_dialog_template cuts the text into lines, and parse_line uses a LineReader to split each
// into fields and look up its style names. The first window line has to be DIALOG and fills the
// dialog itself; the later ones become controls through the kind table. The first bad line stops
// the reading with a numbered error. load_dialog_template finds the text among the resources and
// checks that it carries the id asked for.
enum class StyleField { Window, Frame };

struct StyleName {
    std::string_view name;
    ULONG value;
    StyleField field;
};

// Names are matched exactly, including case, and an unlisted name fails its line, so a style has
// to be entered here before a template can use it. The field says whether the value goes into the
// window style or the frame flags.
constexpr StyleName style_names[] = {
    {"WS_VISIBLE", WS_VISIBLE, StyleField::Window},
    {"WS_DISABLED", WS_DISABLED, StyleField::Window},
    {"WS_TABSTOP", WS_TABSTOP, StyleField::Window},
    {"WS_GROUP", WS_GROUP, StyleField::Window},
    {"FS_DLGBORDER", FS_DLGBORDER, StyleField::Window},
    {"FCF_TITLEBAR", FCF_TITLEBAR, StyleField::Frame},
    {"FCF_SYSMENU", FCF_SYSMENU, StyleField::Frame},
    {"FCF_MINBUTTON", FCF_MINBUTTON, StyleField::Frame},
    {"FCF_DLGBORDER", FCF_DLGBORDER, StyleField::Frame},
    {"FCF_TASKLIST", FCF_TASKLIST, StyleField::Frame},
    {"LS_MULTIPLESEL", LS_MULTIPLESEL, StyleField::Window},
    {"LS_HORZSCROLL", LS_HORZSCROLL, StyleField::Window},
    {"CBS_DROPDOWN", CBS_DROPDOWN, StyleField::Window},
    {"ES_LEFT", ES_LEFT, StyleField::Window},
    {"ES_AUTOSCROLL", ES_AUTOSCROLL, StyleField::Window},
    {"ES_MARGIN", ES_MARGIN, StyleField::Window},
    {"BS_DEFAULT", BS_DEFAULT, StyleField::Window},
    {"BS_HELP", BS_HELP, StyleField::Window},
    {"DT_LEFT", DT_LEFT, StyleField::Window},
    {"DT_CENTER", DT_CENTER, StyleField::Window},
};

struct KindName {
    std::string_view name;
    WindowKind kind;
    ULONG base_style;
};

// base_style picks the variety where several kinds of line share one WindowKind, as PUSHBUTTON and
// AUTOCHECKBOX do. DIALOG is not listed, so a second DIALOG line is refused as a bad kind.
constexpr KindName kind_names[] = {
    {"LISTBOX", WindowKind::ListBox, 0},
    {"COMBOBOX", WindowKind::ComboBox, 0},
    {"ENTRYFIELD", WindowKind::EntryField, 0},
    {"PUSHBUTTON", WindowKind::Button, BS_PUSHBUTTON},
    {"AUTOCHECKBOX", WindowKind::Button, BS_AUTOCHECKBOX},
    {"TEXT", WindowKind::Static, SS_TEXT},
    {"FILLRECT", WindowKind::Static, SS_FGNDRECT},
    {"ICON", WindowKind::Static, SS_ICON},
};

// Splits one line into words; a quoted text is one word without its quotes.
class LineReader {
  public:
    explicit LineReader(std::string_view line) : line_(line) {}

    std::optional<std::string> word() {
        skip_blanks();
        // A quote is refused and not stepped over, so a text standing where a word or number
        // belongs shows up as a missing field.
        if (pos_ >= line_.size() || line_[pos_] == '"') {
            return std::nullopt;
        }
        const size_t start = pos_;
        while (pos_ < line_.size() && line_[pos_] != ' ' && line_[pos_] != '\t') {
            ++pos_;
        }
        return std::string(line_.substr(start, pos_ - start));
    }

    std::optional<LONG> number() {
        const std::optional<std::string> w = word();
        LONG value = 0;
        if (!w) {
            return std::nullopt;
        }
        const auto [end, ec] = std::from_chars(w->data(), w->data() + w->size(), value);
        // The whole word has to be the number: "12a" stops early at the a and is refused, as is a
        // value too large for LONG.
        if (ec != std::errc() || end != w->data() + w->size()) {
            return std::nullopt;
        }
        return value;
    }

    std::optional<std::string> quoted() {
        skip_blanks();
        if (pos_ >= line_.size() || line_[pos_] != '"') {
            return std::nullopt;
        }
        std::string text;
        for (++pos_; pos_ < line_.size(); ++pos_) {
            char c = line_[pos_];
            if (c == '"') {
                ++pos_;
                return text;
            }
            if (c == '\\' && pos_ + 1 < line_.size()) {
                c = line_[++pos_];
            }
            text.push_back(c);
        }
        return std::nullopt;  // no closing quote
    }

    bool at_end() {
        skip_blanks();
        return pos_ >= line_.size();
    }

  private:
    void skip_blanks() {
        while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t')) {
            ++pos_;
        }
    }

    std::string_view line_;
    size_t pos_ = 0;
};

struct Parsed {
    std::string kind;
    USHORT id;
    LONG x, y, cx, cy;
    std::string text;
    ULONG style = 0;
    ULONG frame_flags = 0;
};

// The range of a signed 16-bit number, though the value is held in a LONG.
bool valid_extent(LONG v) {
    return v >= -32768 && v <= 32767;
}

// Reads one line's fields; false with a reason when they break the format.
bool parse_line(std::string_view line, Parsed& out, std::string& reason) {
    LineReader reader(line);
    const std::optional<std::string> kind = reader.word();
    // All fields are read before any is tested. A missing one is still caught: in TEXT 5 10 20 30
    // "x" the fifth number meets the quote and comes back empty.
    const std::optional<LONG> id = reader.number();
    const std::optional<LONG> x = reader.number();
    const std::optional<LONG> y = reader.number();
    const std::optional<LONG> cx = reader.number();
    const std::optional<LONG> cy = reader.number();
    const std::optional<std::string> text = reader.quoted();
    if (!kind || !id || !x || !y || !cx || !cy || !text) {
        reason = "expected: kind id x y cx cy \"text\" styles";
        return false;
    }
    // An id of -1 is allowed as another spelling of 0xFFFF: the mask below turns it into 65535.
    if (*id < -1 || *id > 0xFFFF || !valid_extent(*x) || !valid_extent(*y) || *cx < 0 || *cy < 0 ||
        !valid_extent(*cx) || !valid_extent(*cy)) {
        reason = "number out of range";
        return false;
    }
    // The assignment also puts style and frame_flags back to 0, so the loop below collects only
    // this line's styles.
    out = {*kind, static_cast<USHORT>(*id & 0xFFFF), *x, *y, *cx, *cy, *text};
    while (!reader.at_end()) {
        const std::optional<std::string> name = reader.word();
        const StyleName* found = nullptr;
        for (const StyleName& s : style_names) {
            if (name && s.name == *name) {
                found = &s;
            }
        }
        if (found == nullptr) {
            // name is empty when a stray quote stands among the styles. word() does not move past
            // it, so returning here is also what ends the loop.
            reason = "unknown style " + name.value_or("\"");
            return false;
        }
        (found->field == StyleField::Frame ? out.frame_flags : out.style) |= found->value;
    }
    return true;
}

}  // namespace

bool parse_dialog_template(std::string_view text, DialogTemplate& out, std::string& error) {
    out = DialogTemplate{};
    bool have_dialog = false;
    size_t line_number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line needs no newline: without one, end is npos, line takes all that is left
        // and text becomes empty.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Blank and comment lines are counted too, so the number in an error matches the line in
        // the template's text.
        ++line_number;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // A # starts a comment only as the very first character; after blanks it is read as a
        // window line.
        if (line.find_first_not_of(" \t") == std::string_view::npos || line.front() == '#') {
            continue;
        }
        Parsed p;
        std::string reason;
        if (!parse_line(line, p, reason)) {
            error = "line " + std::to_string(line_number) + ": " + reason;
            return false;
        }
        if (!have_dialog) {
            if (p.kind != "DIALOG") {
                error = "line " + std::to_string(line_number) + ": the first window is not DIALOG";
                return false;
            }
            // From here on out is being filled, so after a later error it holds the part read so
            // far. Callers should use it only when the result is true.
            out = {p.id, p.x, p.y, p.cx, p.cy, p.style, p.frame_flags, p.text, {}};
            have_dialog = true;
            continue;
        }
        const KindName* kind = nullptr;
        for (const KindName& k : kind_names) {
            if (k.name == p.kind) {
                kind = &k;
            }
        }
        // FCF_ names are accepted by parse_line on every line, but only the DIALOG line has a
        // frame to apply them to.
        if (kind == nullptr || p.frame_flags != 0) {
            error = "line " + std::to_string(line_number) + ": bad control kind or frame flag";
            return false;
        }
        // Controls are given WS_VISIBLE whether or not the line names it, while the dialog has it
        // only when its own line does.
        out.controls.push_back({kind->kind, p.id, p.x, p.y, p.cx, p.cy,
                                p.style | kind->base_style | WS_VISIBLE, p.text});
    }
    if (!have_dialog) {
        error = "no DIALOG line";
        return false;
    }
    return true;
}

bool load_dialog_template(USHORT id, DialogTemplate& out) {
    const std::optional<std::string_view> text =
        find_resource("dialog_" + std::to_string(id) + ".dlg");
    std::string error;
    // The id in the text has to agree with the name: for id 12, dialog_12.dlg is refused if its
    // DIALOG line says 13. The parse error is dropped, so the caller learns only that loading
    // failed.
    return text && parse_dialog_template(*text, out, error) && out.id == id;
}

}  // namespace winmodel
