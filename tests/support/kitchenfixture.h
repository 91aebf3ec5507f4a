#pragma once

#include "testdatabase.h"

#include <QDate>

// The data a test of the kitchen starts from: a fresh database (`TestDatabase`) whose settings
// record is written as the program's start writes it on `today`, with the switches of the
// settings tab and deliveries into the store recorded as the delivery dialog records them.
class KitchenFixture : public TestDatabase
{
public:
    explicit KitchenFixture(const QDate &today);
    // The database was made and its settings record written.
    bool ready() const { return m_ready; }

    // "Planowanie" and products going to particular meals, as the settings tab switches them.
    bool setPlanning(bool on);
    bool setPerMeal(bool on);

    // A delivery line of `quantity` kg of `name` at `price` on 2026-03-01 under `document`: the
    // product's key (a new product on its first delivery), or -1 when it was refused.
    int deliver(const QString &name, float quantity, float price,
                const QString &document = QStringLiteral("FV 3"));
    // The product's rounding mode (7: issued to the hundredth).
    bool setRound(int productId, int round);

private:
    bool m_ready = false;
};
