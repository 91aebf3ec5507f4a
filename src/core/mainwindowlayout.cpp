#include "core/mainwindowlayout.h"

#include <algorithm>

namespace MainWindowLayout {

QSize atLeastMinimum(QSize client)
{
    return {std::max(client.width(), minimumWidth), std::max(client.height(), minimumHeight)};
}

Geometry compute(QSize client, int statusBarHeight)
{
    Geometry g;
    const int tabWidth = client.width() - 2 * margin;
    const int tabHeight = client.height() - 2 * margin - statusBarHeight;
    g.tabs = QRect(margin, margin, tabWidth, tabHeight);
    g.buttonColumnHeight = tabHeight - 890;
    g.bottomBar = QRect(barLeft, tabHeight - barHeight - 75, tabWidth - barLeft - 75, barHeight);
    g.titleStrip = QRect(titleLeft, titleTop, tabWidth - 150, titleHeight);

    const int listHeight = tabHeight - gridTop - barHeight - 120;
    g.menuList = QRect(menuListLeft, gridTop, menuListWidth, listHeight);
    const int productsLeft = mealFrameLeft + mealFrameWidth + 30;
    g.menuProducts = QRect(productsLeft, gridTop, tabWidth - productsLeft - 90, listHeight);
    g.menuCopyIconLeft = productsLeft + 60;

    const int stockWidth = std::min(stockListMaxWidth, (tabWidth - 1440) / 2);
    g.stockList = QRect(stockListLeft, gridTop, stockWidth, listHeight);
    const int cardLeft = stockListLeft + stockWidth + 30;
    g.stockCard = QRect(cardLeft, gridTop, tabWidth - cardLeft - 90, listHeight);
    g.stockCopyIconLeft = cardLeft + 60;
    g.quantityPictureLeft = cardLeft + 1060;
    g.valuePictureLeft = cardLeft + 4105;

    g.exitButton = QRect(margin + columnLeft, margin + tabHeight - exitButtonHeight - 90,
                         columnWidth, exitButtonHeight);
    g.innerTabs =
        QRect((tabWidth - innerTabs.width()) / 2 - 15, (tabHeight - innerTabs.height()) / 2 + 390,
              innerTabs.width(), innerTabs.height());
    return g;
}

MealFrames stackMealFrames(const std::array<bool, 3> &visible, bool costShown)
{
    MealFrames frames;
    const int height = costShown ? 2085 : 1755;
    int y = columnTop;
    for (int i = 0; i < 3; ++i) {
        frames.height[i] = height;
        frames.top[i] = y;
        if (visible[i])
            y = y + height - 30;
    }
    frames.nutritionTop = y - 60;
    return frames;
}

} // namespace MainWindowLayout
