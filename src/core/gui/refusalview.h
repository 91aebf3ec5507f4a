#pragma once

#include "core/refusal.h"

class Prompter;
class QWidget;

// Shows a refusal of the logic: its message (centred, error picture) and the
// focus back into the field it names, found by object name under `form`.
void showRefusal(const Refusal &refusal, QWidget *form, Prompter &prompter);
