#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

class QLabel;
class QToolButton;
class QWidget;

// Small pieces the tabs of the main window share.
namespace TabParts {

// Places `widget` at `twips` (tab coordinates) on a page lying at `offset` pixels.
void place(QWidget *widget, const QRect &twips, QPoint offset);
QLabel *titleStrip(const QString &text, QWidget *parent);
// A caption over a grid, bold 12 pt.
QLabel *gridHeader(const QString &text, QWidget *parent);
QToolButton *copyIcon(QWidget *parent);
QWidget *bottomBar(QWidget *parent);

} // namespace TabParts
