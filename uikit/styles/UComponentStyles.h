#pragma once

#include <QString>

#include <memory>

class TFendixStyle;
class TStyleItem;

// Design-time styles: the styles file a form designer works with. It is read once, when
// design-time styles are enabled, and never again; the program itself never enables them, so
// at run time TFendixControl::AdjustStyle does nothing and no file is read.
class TComponentStyles final
{
public:
    // Reads and parses APath once; a missing or unreadable file gives no items.
    explicit TComponentStyles(const QString &APath);
    ~TComponentStyles();

    [[nodiscard]] const TStyleItem *GetComponentStyleItem(const QString &AId) const;

private:
    std::unique_ptr<TFendixStyle> FStyle;
};

// The default location of the designer's styles file.
[[nodiscard]] QString DefaultComponentStylesPath();

// Installs the design-time hook of TFendixControl::AdjustStyle over the file at APath.
void EnableDesignTimeStyles(const QString &APath);
void DisableDesignTimeStyles();
