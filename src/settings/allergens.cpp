#include "settings/allergens.h"

#include <QStringList>

namespace Allergens {

const std::array<Allergen, count> &all()
{
    static const std::array<Allergen, count> list{{
        {1, "zboża zawierające gluten", "gluten"},
        {2, "skorupiaki", "skorupiaki"},
        {3, "jaja", "jaja"},
        {4, "ryby", "ryby"},
        {5, "orzeszki ziemne (arachidowe)", "orzeszki ziemne"},
        {6, "soja", "soja"},
        {7, "mleko (łącznie z laktozą)", "mleko"},
        {8, "orzechy", "orzechy"},
        {9, "seler", "seler"},
        {10, "gorczyca", "gorczyca"},
        {11, "nasiona sezamu", "sezam"},
        {12, "dwutlenek siarki i siarczyny", "siarczyny"},
        {13, "łubin", "łubin"},
        {14, "mięczaki", "mięczaki"},
    }};
    return list;
}

bool isAllergen(int number)
{
    return number >= 1 && number <= count;
}

Mask bit(int number)
{
    return isAllergen(number) ? static_cast<Mask>(1u << number) : none;
}

bool contains(Mask mask, int number)
{
    return isAllergen(number) && (mask & bit(number)) != 0;
}

QList<int> numbers(Mask mask)
{
    QList<int> list;
    for (int number = 1; number <= count; ++number) {
        if (contains(mask, number))
            list << number;
    }
    return list;
}

QString numbersText(Mask mask)
{
    QStringList texts;
    for (const int number : numbers(mask))
        texts << QString::number(number);
    return texts.join(QStringLiteral(", "));
}

QString name(int number)
{
    return isAllergen(number) ? QString::fromUtf8(all()[number - 1].name) : QString();
}

QStringList numberedNames()
{
    QStringList captions;
    for (const Allergen &allergen : all())
        captions << QString::number(allergen.number) + QStringLiteral(". ") +
                        QString::fromUtf8(allergen.name);
    return captions;
}

QString brief(int number)
{
    return isAllergen(number) ? QString::fromUtf8(all()[number - 1].brief) : QString();
}

} // namespace Allergens
