#pragma once

#include <QWidget>

class CheckBoxGrid;
class Database;
class Prompter;
class QPushButton;

// The settings page "Alergeny": the allergens the kitchen keeps out of its menus altogether.
// A product holding one of them asks before it joins a menu.
class AllergenPolicyPanel : public QWidget
{
    Q_OBJECT

public:
    AllergenPolicyPanel(Database &database, Prompter &prompter, QWidget *parent = nullptr);

    CheckBoxGrid *avoided() const { return m_avoided; }

private:
    void save();

    Database &m_database;
    Prompter &m_prompter;
    CheckBoxGrid *m_avoided = nullptr;
    QPushButton *m_save = nullptr;
};
