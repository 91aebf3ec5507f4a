#include "menus/gui/menustab.h"

#include "core/gui/buttoncolumn.h"
#include "core/gui/gridview.h"
#include "core/gui/hintbar.h"
#include "core/gui/pictures.h"
#include "core/gui/tabparts.h"
#include "core/tabletext.h"
#include "core/twips.h"
#include "menus/gui/mealframe.h"
#include "menus/menuregister.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

const QStringList nutritionCaptions{QStringLiteral("Energia:                 [kcal]"),
                                    QStringLiteral("Białko:               [g]"),
                                    QStringLiteral("Tłuszcze:               [g]"),
                                    QStringLiteral("Węglowodany:                 [g]")};

} // namespace

MenusTab::MenusTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("menusTab"));
    m_title = TabParts::titleStrip(QStringLiteral("Karmilon"), this);

    m_column = new ButtonColumn(this);
    m_column->addGroup(QStringLiteral("Posiłki"));
    m_compose = m_column->addButton(QStringLiteral("&Komponuj"), QStringLiteral("composeButton"));
    m_templates = m_column->addButton(QStringLiteral("&Wzorce"), QStringLiteral("templatesButton"));
    // "&Zamknij" takes the place of "&Wzorce": only one of them is ever shown.
    m_close = m_column->addButton(QStringLiteral("&Zamknij"), QStringLiteral("closeButton"));
    m_delete = m_column->addButton(QStringLiteral("&Usuń"), QStringLiteral("deleteMenuButton"));
    m_print = m_column->addButton(QStringLiteral("&Drukuj"), QStringLiteral("printMenuButton"));
    auto *reports = new QMenu(m_print);
    reports->setObjectName(QStringLiteral("printMenu"));
    const auto addReport = [reports](const QString &text, const QString &name) {
        QAction *action = reports->addAction(text);
        action->setObjectName(name);
        // Nothing to print until the list shows a menu.
        action->setEnabled(false);
        return action;
    };
    m_dailyReport = addReport(QStringLiteral("Karmilon"), QStringLiteral("dailyReportAction"));
    m_weeklyReport =
        addReport(QStringLiteral("Karmilon tygodniowy"), QStringLiteral("weeklyReportAction"));
    m_monthlyReport =
        addReport(QStringLiteral("Zestawienie miesięczne"), QStringLiteral("monthlyReportAction"));
    m_rateReport = addReport(QStringLiteral("Rozliczenie stawki żywieniowej"),
                             QStringLiteral("rateReportAction"));
    m_print->setMenu(reports);
    m_warehouseLabel = m_column->addGroup(QStringLiteral("Magazyn"));
    m_issue = m_column->addButton(QStringLiteral("&Wydaj"), QStringLiteral("issueButton"));
    m_column->finish();

    m_listHeader = TabParts::gridHeader(QStringLiteral("Lista posiłków"), this);
    m_menuModel = new MenuModel(this);
    m_menuList = new GridView(this);
    m_menuList->setObjectName(QStringLiteral("menuList"));
    m_menuList->setTableModel(m_menuModel);
    m_menuList->setEmptyHint(QStringLiteral("Brak karmilonów. Przyjmij dostawę w zakładce Magazyn, "
                                            "potem zaplanuj dzień przyciskiem Komponuj."));

    m_productsHeader = TabParts::gridHeader(QStringLiteral("Skład (receptura) posiłków"), this);
    m_productsModel = new LinesModel(MenuRegister::lineLayout(), this);
    m_products = new GridView(this);
    m_products->setObjectName(QStringLiteral("menuProducts"));
    m_products->setTableModel(m_productsModel);
    m_copy = TabParts::copyIcon(this);
    connect(m_copy, &QToolButton::clicked, this, &MenusTab::copyRequested);

    for (int i = 0; i < 3; ++i)
        m_frames[i] = new MealFrame(i + 1, this);

    m_nutrition = new QGroupBox(this);
    m_nutrition->setObjectName(QStringLiteral("nutritionFrame"));
    // Each caption holds a gap for its value: the name, the value, then the unit.
    for (int i = 0; i < 4; ++i) {
        const QString caption = nutritionCaptions.at(i);
        const qsizetype gap = caption.indexOf(QLatin1Char(' '));
        const int top = Twips::toPixels(150 + i * 330);
        auto *name = new QLabel(caption.left(gap), m_nutrition);
        name->move(Twips::toPixels(120), top);
        name->adjustSize();
        m_nutritionValues[i] = new QLabel(m_nutrition);
        m_nutritionValues[i]->setObjectName(QStringLiteral("nutritionValue%1").arg(i));
        m_nutritionValues[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_nutritionValues[i]->setGeometry(Twips::toPixels(1300), top, Twips::toPixels(1000),
                                          name->height());
        auto *unit = new QLabel(caption.mid(gap).trimmed(), m_nutrition);
        unit->move(Twips::toPixels(2380), top);
        unit->adjustSize();
    }

    m_bar = TabParts::bottomBar(this);
    auto *barLayout = new QHBoxLayout(m_bar);
    barLayout->setContentsMargins(6, 2, 6, 2);
    auto *plannedCaption = new QLabel(QStringLiteral("Wartość zaplanowanych posiłków:"), m_bar);
    m_plannedValue = new QLabel(m_bar);
    m_plannedValue->setObjectName(QStringLiteral("plannedValue"));
    m_plannedValue->setFrameShape(QFrame::StyledPanel);
    m_plannedValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_plannedValue->setMinimumWidth(Twips::toPixels(1400));
    m_plannedValue->setText(QStringLiteral("0,00"));
    barLayout->addWidget(plannedCaption);
    barLayout->addWidget(m_plannedValue);
    barLayout->addStretch(1);
    // The value of the current menu's lines, under the product list.
    m_linesTotal = new QLabel(m_bar);
    m_linesTotal->setObjectName(QStringLiteral("linesTotal"));
    m_linesTotal->setFrameShape(QFrame::StyledPanel);
    m_linesTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_linesTotal->hide();
}

void MenusTab::addHints(HintBar &hints)
{
    m_hints = &hints;
    hints.add(m_menuList, QStringLiteral(" Lista zaplanowanych posiłków."));
    hints.add(m_products, QStringLiteral(" Produkty wchodzące w skład wskazanego karmilonu."));
    hints.add(m_nutrition, QStringLiteral(" Opis wartości odżywczych wskazanego karmilonu."));
    hints.add(m_plannedValue, QStringLiteral(" Wartość zaplanowanych w karmilonie posiłków."));
    hints.add(m_compose, QStringLiteral(" Kliknij by uruchomić moduł komponowania karmilonu."));
    hints.add(m_templates, QStringLiteral(" Kliknij by wygenerować karmilon na odstawie "
                                          "wygenerowanych wcześniej posiłków wzorcowych."));
    hints.add(m_delete, QStringLiteral(" Kliknij by usunąć wskazany karmilon."));
    hints.add(m_print, QStringLiteral(" Kliknij by wybrać rodzaj wydruku."));
    hints.add(m_issue, QStringLiteral(" Kliknij by wydać z magazynu produkty niezbędne do "
                                      "przygotowania wskazanego karmilonu."));
}

void MenusTab::layOut(const MainWindowLayout::Geometry &g, QPoint offset)
{
    using namespace MainWindowLayout;
    m_offset = offset;
    TabParts::place(m_title, g.titleStrip, offset);
    TabParts::place(m_column, QRect(columnLeft, columnTop, columnWidth, g.buttonColumnHeight),
                    offset);
    TabParts::place(m_listHeader,
                    QRect(g.menuList.left(), headerTop, g.menuList.width(), headerHeight), offset);
    TabParts::place(m_menuList, g.menuList, offset);
    TabParts::place(m_productsHeader,
                    QRect(g.menuProducts.left(), headerTop, g.menuProducts.width(), headerHeight),
                    offset);
    TabParts::place(m_products, g.menuProducts, offset);
    TabParts::place(m_copy, QRect(g.menuCopyIconLeft, headerTop + 30, 270, 270), offset);
    m_copy->raise();
    TabParts::place(m_bar, g.bottomBar, offset);
    m_linesTotal->setGeometry(Twips::toPixels(g.menuProducts.left() + 5170 - g.bottomBar.left()),
                              (m_bar->height() - Twips::toPixels(300)) / 2, Twips::toPixels(1200),
                              Twips::toPixels(300));
    stackMealFrames();
}

void MenusTab::applyModes(bool planning, const std::array<std::optional<QString>, 3> &mealNames,
                          bool costShown)
{
    m_templates->setVisible(planning);
    m_issue->setVisible(planning);
    m_warehouseLabel->setVisible(planning);
    m_close->setVisible(!planning);
    for (int i = 0; i < 3; ++i) {
        m_frames[i]->setVisible(mealNames[i].has_value());
        m_frames[i]->setTitle(mealNames[i].value_or(QString()));
        if (m_hints && mealNames[i])
            m_hints->add(m_frames[i],
                         QStringLiteral(" Opis posiłku ") + *mealNames[i] + QLatin1Char('.'));
        m_frames[i]->setCostShown(costShown);
    }
    m_products->setVisible(m_productsModel->rowCount() > 0);
    stackMealFrames();
}

void MenusTab::stackMealFrames()
{
    using namespace MainWindowLayout;
    const MealFrames stack = MainWindowLayout::stackMealFrames(
        {!m_frames[0]->isHidden(), !m_frames[1]->isHidden(), !m_frames[2]->isHidden()},
        m_frames[0]->costShown());
    for (int i = 0; i < 3; ++i)
        TabParts::place(m_frames[i],
                        QRect(mealFrameLeft, stack.top[i], mealFrameWidth, stack.height[i]),
                        m_offset);
    TabParts::place(m_nutrition,
                    QRect(mealFrameLeft, stack.nutritionTop, mealFrameWidth, nutritionFrameHeight),
                    m_offset);
}

QString MenusTab::clipboardText() const
{
    const QString tab = QStringLiteral("\t");
    const QString crlf = QStringLiteral("\r\n");
    QString text;
    for (const MealFrame *frame : m_frames) {
        text += frame->dishes()->toPlainText() + tab + frame->children()->text() + tab +
                frame->staff()->text() + tab + frame->cost()->text() + crlf;
    }
    text += crlf;
    text += QStringLiteral("Energia:") + tab + m_nutritionValues[0]->text() + tab +
            QStringLiteral("Białko:") + tab + m_nutritionValues[1]->text() + tab +
            QStringLiteral("Węglowodany:") + tab + m_nutritionValues[3]->text() + tab +
            QStringLiteral("Tłuszcze:") + tab + m_nutritionValues[2]->text() + crlf;
    return text + tableText(*m_productsModel);
}
