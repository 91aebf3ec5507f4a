#pragma once

#include "reports/pageskeleton.h"
#include "reports/report.h"
#include "reports/reportbatch.h"
#include "warehouse/deliveryregister.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Database;

// `DrukDostawa`: what the delivery register lists, 50 lines to a page: the delivered product
// lines of a period, of one supplier and one purchase document when chosen, with quantity, price
// and value, and the total value on the last page. A period of whole months without a supplier
// or a document is titled as the warehouse receipts of that month.
class DeliveryDocumentsReport : public Report
{
public:
    static constexpr int rowsPerPage = 50;

    // The register's conditions as they stand.
    struct Selection
    {
        DeliveryRegister::Filter filter;
        QString supplierName; // printed when a supplier is chosen
    };

    // One line of the title box: its text, size in points and the y it is centred at.
    struct TitleLine
    {
        QString text;
        double pointSize = 12;
        double y = 0;
        bool operator==(const TitleLine &) const = default;
    };

    DeliveryDocumentsReport(Selection selection, QList<DeliveryRegister::Line> lines,
                            PageSkeleton::Texts texts);

    // The register's lines for the selection. Nothing and `error` when they could not be read.
    static std::optional<DeliveryDocumentsReport> load(Database &database,
                                                       const Selection &selection,
                                                       const PageSkeleton::Texts &texts,
                                                       QString &error);

    int pageCount() const override;
    void drawPage(int index, Canvas &canvas) const override;
    QString fileName() const override;

    const Selection &selection() const { return m_selection; }
    const QList<DeliveryRegister::Line> &lines() const { return m_lines; }
    QList<TitleLine> titleLines() const;

private:
    Selection m_selection;
    QList<DeliveryRegister::Line> m_lines;
    PageSkeleton::Texts m_texts;
};

// Printing every purchase document of the chosen supplier ("Drukuj wszystkie dokumenty dla: "):
// one document an entry of the register's document list, in the list's order, each with the
// register's period; a document without lines in the period gives nothing to print.
class DeliveryDocumentsBatch : public ReportBatch
{
public:
    DeliveryDocumentsBatch(Database &database, DeliveryDocumentsReport::Selection selection,
                           QStringList documents, PageSkeleton::Texts texts);

    int count() const override { return int(m_documents.size()); }
    QString itemName(int index) const override { return m_documents.at(index); }
    std::unique_ptr<Report> report(int index, QString &error) const override;

private:
    Database &m_database;
    DeliveryDocumentsReport::Selection m_selection;
    QStringList m_documents;
    PageSkeleton::Texts m_texts;
};
