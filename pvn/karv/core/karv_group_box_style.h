// The application's style for group boxes whose title must read whole: some styles size the
// title's box to its glyphs' ink, which clips the last glyph of titles such as
// "Storage qualifier:" at some font sizes. The box gets the text's advance.
#pragma once

#include <QProxyStyle>

class QWidget;

class KARV_GROUP_BOX_STYLE : public QProxyStyle {
    Q_OBJECT
public:
    // Over the application's current style; owned by `owner`.
    explicit KARV_GROUP_BOX_STYLE(QObject* owner);

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget = nullptr) const override;

    // Gives every group box inside `widget` this style, owned by `widget`.
    static void apply_to_group_boxes(QWidget* widget);
};
