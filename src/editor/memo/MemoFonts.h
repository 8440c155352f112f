#pragma once
// A font as the programs hold it (name as they know it, height, colour, pitch, styles) and the installed
// font that stands for it. "Terminal" stands for a fixed-pitch font showing code page 866; fixed pitch
// asked of a proportional family gives the fixed-pitch one, as the old font mapper did.
#include <QColor>
#include <QFont>
#include <QString>

#include <string>

enum class TFontPitch { fpDefault = 0, fpVariable = 1, fpFixed = 2 };

class TMemoFont {
public:
    std::string Name = "System";  // Windows-1251, as the programs name fonts
    QColor Color = Qt::black;
    TFontPitch Pitch = TFontPitch::fpDefault;
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;

    // Negative: character height in pixels (as forms give it); positive: cell height.
    int Height() const { return height_; }
    void SetHeight(int height) { height_ = height; }
    // Points at 96 pixels per inch.
    int Size() const;
    void SetSize(int points);

    bool operator==(const TMemoFont&) const = default;

private:
    int height_ = -13;
};

// The installed font for a program font; pointSize in points.
QFont ResolveFont(const QString& name, int pointSize, bool fixedPitch = false);
QFont ResolveFont(const TMemoFont& font);
