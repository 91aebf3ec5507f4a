#include "kitchenfixture.h"

#include "core/numbers.h"
#include "settings/settingsrecord.h"
#include "warehouse/delivery.h"

KitchenFixture::KitchenFixture(const QDate &today)
{
    m_ready = isValid() && SettingsRecord::initialise(db(), today);
}

bool KitchenFixture::setPlanning(bool on)
{
    return db().exec(QStringLiteral("UPDATE K_Ustawienia SET CzyPlanowanie=?"), {on ? 1 : 0});
}

bool KitchenFixture::setPerMeal(bool on)
{
    return db().exec(QStringLiteral("UPDATE K_Ustawienia SET PdoP=?"), {on ? 1 : 0});
}

int KitchenFixture::deliver(const QString &name, float quantity, float price,
                            const QString &document)
{
    Delivery::Input input;
    input.document = document;
    input.date = QStringLiteral("2026-03-01");
    input.name = name;
    input.unit = QStringLiteral("kg");
    input.quantity = Numbers::plainText(quantity);
    input.price = Numbers::plainText(price);
    const auto recorded = Delivery::record(db(), input);
    const auto *line = std::get_if<Delivery::Recorded>(&recorded);
    return line ? line->productId : -1;
}

bool KitchenFixture::setRound(int productId, int round)
{
    return db().exec(QStringLiteral("UPDATE K_Magazyn SET Round=? WHERE ID=?"), {round, productId});
}
