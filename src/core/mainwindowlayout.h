#pragma once

#include <QRect>
#include <QSize>

#include <array>

// Geometry of the main window in twips, apart from any widget so that the
// rules can be checked with plain numbers. "Tab" coordinates are those of the
// tab set, whose strip of tab captions takes the top `stripHeight`.
namespace MainWindowLayout {

inline constexpr int minimumWidth = 17205;
inline constexpr int minimumHeight = 9360;
inline constexpr int margin = 30;       // around the tab set inside the window
inline constexpr int stripHeight = 420; // tab captions
inline constexpr int columnLeft = 75;   // button columns
inline constexpr int columnTop = 870;
inline constexpr int columnWidth = 1140;
inline constexpr int headerTop = 870; // captions over the grids
inline constexpr int headerHeight = 330;
inline constexpr int gridTop = headerTop + headerHeight;
inline constexpr int barLeft = 1260; // bottom bars
inline constexpr int barHeight = 420;
inline constexpr int titleLeft = 75; // title strip under the tab captions
inline constexpr int titleTop = stripHeight + 30;
inline constexpr int titleHeight = 390;
inline constexpr int menuListLeft = 1320;
inline constexpr int menuListWidth = 3810;
inline constexpr int mealFrameLeft = 5190;
inline constexpr int mealFrameWidth = 4560;
inline constexpr int nutritionFrameHeight = 1560;
inline constexpr int stockListLeft = 1320;
inline constexpr int stockListMaxWidth = 7450;
inline constexpr int exitButtonHeight = 405;
inline constexpr QSize innerTabs{10200, 7050}; // the settings tab's inner tab set

struct Geometry
{
    QRect tabs;       // in the window's client area
    QRect exitButton; // in the window's client area
    int buttonColumnHeight = 0;
    QRect bottomBar; // tab coordinates, both tabs alike
    QRect titleStrip;
    // menus tab
    QRect menuList;
    QRect menuProducts;
    int menuCopyIconLeft = 0;
    // warehouse tab
    QRect stockList;
    QRect stockCard;
    int stockCopyIconLeft = 0;
    int quantityPictureLeft = 0;
    int valuePictureLeft = 0;
    // settings tab
    QRect innerTabs;
};

// The layout for a window whose client area is `client` (already at least the
// minimum size) and whose status bar is `statusBarHeight` high.
Geometry compute(QSize client, int statusBarHeight);

// Client size the window snaps back to when made smaller than the minimum.
QSize atLeastMinimum(QSize client);

// `UstawPola`: tops of the three meal frames and of the nutrition frame. A
// frame is 2085 high while its cost-per-portion field shows, else 1755; hidden
// frames take no room and the others move up.
struct MealFrames
{
    std::array<int, 3> top{};
    std::array<int, 3> height{};
    int nutritionTop = 0;
};
MealFrames stackMealFrames(const std::array<bool, 3> &visible, bool costShown);

} // namespace MainWindowLayout
