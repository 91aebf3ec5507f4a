#include "warehouse/gui/stocktakingmodel.h"

#include "core/numbers.h"

#include <QColor>

StocktakingModel::StocktakingModel(QObject *parent) : QAbstractTableModel(parent) {}

void StocktakingModel::setItems(QList<Stocktaking::Item> items, QHash<int, QString> typed)
{
    beginResetModel();
    m_items = std::move(items);
    m_typed = std::move(typed);
    m_changed = false;
    endResetModel();
    emit countsChanged();
}

std::variant<Refusal, std::optional<float>> StocktakingModel::countOf(int row) const
{
    const Stocktaking::Item &item = m_items.at(row);
    return Stocktaking::parseCount(m_typed.value(item.productId), item.name);
}

QHash<int, float> StocktakingModel::counts() const
{
    QHash<int, float> counts;
    for (int row = 0; row < m_items.size(); ++row) {
        const auto count = countOf(row);
        if (const auto *counted = std::get_if<std::optional<float>>(&count); counted && *counted)
            counts.insert(m_items.at(row).productId, **counted);
    }
    return counts;
}

std::optional<Refusal> StocktakingModel::refusal() const
{
    for (int row = 0; row < m_items.size(); ++row) {
        const auto count = countOf(row);
        if (const auto *refused = std::get_if<Refusal>(&count))
            return *refused;
        if (const auto &counted = std::get<std::optional<float>>(count)) {
            const auto found = Stocktaking::difference(m_items.at(row), *counted);
            if (const auto *refused = std::get_if<Refusal>(&found))
                return *refused;
        }
    }
    return std::nullopt;
}

Stocktaking::Totals StocktakingModel::totals() const
{
    return Stocktaking::totals(m_items, counts());
}

int StocktakingModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

int StocktakingModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StocktakingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    static const QStringList headers{
        QStringLiteral("Lp"),          QStringLiteral("Nazwa produktu"),
        QStringLiteral("J.m."),        QStringLiteral("Stan księgowy"),
        QStringLiteral("Spisano"),     QStringLiteral("Różnica"),
        QStringLiteral("Wartość różnicy")};
    return headers.value(section);
}

Qt::ItemFlags StocktakingModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    return index.column() == Counted ? flags | Qt::ItemIsEditable : flags;
}

QVariant StocktakingModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return QVariant();
    const Stocktaking::Item &item = m_items.at(index.row());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(index.column() == Name || index.column() == Unit
                                       ? Qt::AlignLeft | Qt::AlignVCenter
                                       : Qt::AlignRight | Qt::AlignVCenter);
    const auto count = countOf(index.row());
    const auto *refused = std::get_if<Refusal>(&count);
    if (role == Qt::BackgroundRole && index.column() == Counted)
        return refused ? QColor(255, 200, 200) : QColor(Qt::white);
    if (role == Qt::ToolTipRole && index.column() == Counted && refused)
        return refused->message;
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    switch (index.column()) {
    case Number:
        return index.row() + 1;
    case Name:
        return item.name;
    case Unit:
        return item.unit;
    case Book:
        return Numbers::format(item.book, Numbers::Format::Grouped2);
    case Counted:
        return m_typed.value(item.productId);
    default:
        break;
    }
    if (refused)
        return QStringLiteral("?");
    const std::optional<float> counted = std::get<std::optional<float>>(count);
    if (!counted)
        return QString();
    const auto found = Stocktaking::difference(item, *counted);
    if (std::holds_alternative<Refusal>(found))
        return QStringLiteral("?");
    const Stocktaking::Difference &difference = std::get<Stocktaking::Difference>(found);
    return Numbers::format(index.column() == Difference ? difference.quantity : difference.value,
                           Numbers::Format::Grouped2);
}

bool StocktakingModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != Counted || role != Qt::EditRole)
        return false;
    const int productId = m_items.at(index.row()).productId;
    const QString typed = value.toString();
    if (m_typed.value(productId) == typed)
        return true;
    if (typed.trimmed().isEmpty())
        m_typed.remove(productId);
    else
        m_typed.insert(productId, typed);
    m_changed = true;
    emit dataChanged(this->index(index.row(), Counted), this->index(index.row(), Value));
    emit countsChanged();
    return true;
}
