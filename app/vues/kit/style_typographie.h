// The program's style: Fusion, with every text that a control draws through the style (labels,
// buttons, check boxes, tabs, header sections, group titles, notifications) laid out in the
// active language's typography, so that a French "?", "!", ":" or ";" never wraps alone onto a
// line. The controls keep their texts as given (what a test or a screen reader reads); only the
// drawing changes. A wrapping label is measured by Qt on its own text: where keeping a sign to its
// word would take a line more than the label was given, the text is drawn as it is rather than cut.
//
//   application.setStyle(new StyleTypographie(QStyleFactory::create(QStringLiteral("Fusion"))));
#pragma once

#include <QProxyStyle>

class StyleTypographie : public QProxyStyle {
public:
    explicit StyleTypographie(QStyle* base);

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& texte, QPalette::ColorRole role = QPalette::NoRole) const override;
};
