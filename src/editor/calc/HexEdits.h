#pragma once
// THexEdit: a one-line edit that shows a 32-bit value in base 16, 10, 8 or 2 and refuses every key, paste,
// cut and deletion that would leave a text that is not such a number (or, with Validate, one outside the
// bounds). Its text is the only storage of its value.
#include "editor/calc/HexConv.h"

#include <QLineEdit>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QKeyEvent;

namespace HexEdits {

// The character a key press types, as Windows sends it after the key: nullopt when it types none (Alt
// combinations, cursor and function keys), -1 when it types one that Windows-1251 lacks.
std::optional<int> TypedChar(const QKeyEvent& e);

} // namespace HexEdits

class THexEdit : public QLineEdit, public HexEdits::TEditChecks {
    Q_OBJECT
public:
    explicit THexEdit(QWidget* parent = nullptr);

    // Read from the text every time (no clamp, so it can read negative); written clamped and rendered.
    std::int32_t GetValue() const;
    void SetValue(std::int32_t value);

    HexEdits::TEditBase NumBase() const { return rules_.NumBase; }
    // Keeps the number: read in the old base, written in the new one (also when the base stays).
    void SetNumBase(HexEdits::TEditBase base);
    std::int32_t MinValue() const { return rules_.MinValue; }
    void SetMinValue(std::int32_t value);
    std::int32_t MaxValue() const { return rules_.MaxValue; }
    void SetMaxValue(std::int32_t value);
    bool Validate() const { return rules_.Validate; }
    void SetValidate(bool value);
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool value) { autoSelect_ = value; }

    // The text as Windows-1251 bytes, at most 255 of them. An assigned text is taken as it stands.
    std::string Text() const;
    void SetText(std::string_view text);

    std::int32_t StrToValue(std::string_view text) const { return HexEdits::StrToValue(text, rules_.NumBase); }
    std::string ValueToStr(std::int32_t value) const { return HexEdits::ValueToStr(value, rules_.NumBase); }
    std::int32_t ClampValue(std::int32_t value) const { return HexEdits::ClampValue(value, rules_); }
    bool IsValidText(std::string_view text) const { return HexEdits::IsValidText(text, rules_); }

    // A descendant may accept other characters.
    bool IsValidChar(char key) const override;
    bool CanCopy() const override { return HexEdits::CanCopy(); }
    bool CanPaste() const override;
    bool CanCut() const override;
    bool CanDelete() const override;

protected:
    void FilterKeyDown(std::uint16_t& key, HexEdits::TShiftState shift);
    void FilterKeyPress(char& key);
    void SelectOnEnter(QFocusEvent* e);
    void ReformatOnExit(QFocusEvent* e);

    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    HexEdits::TEditState State() const;
    static std::optional<std::string> ClipboardText();
    void PasteClipboard();
    void Rerender() { SetValue(GetValue()); }

    HexEdits::TNumberRules rules_;
    bool autoSelect_ = true;
};
