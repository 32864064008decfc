/*
 * Swaps a text for its non-breaking form just before the base style draws it, unless wrapping
 * would then need more height.
 */
#include "vues/kit/style_typographie.h"

#include "l10n/typographie.h"

#include <QFontMetrics>
#include <QPainter>

StyleTypographie::StyleTypographie(QStyle* base) : QProxyStyle(base) {}

void StyleTypographie::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                                    const QString& texte, QPalette::ColorRole role) const {
    QString mise = l10n::espacesInsecables(texte);
    if ((flags & Qt::TextWordWrap) && mise != texte && painter) {
        const QFontMetrics m(painter->font());
        const QRect large(rect.topLeft(), QSize(rect.width(), 100000));
        // The larger height counts: a text that already overflows its rectangle keeps the
        // non-breaking form if that adds no line.
        if (m.boundingRect(large, flags, mise).height() > qMax(rect.height(), m.boundingRect(large, flags, texte).height()))
            mise = texte;
    }
    QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, mise, role);
}
