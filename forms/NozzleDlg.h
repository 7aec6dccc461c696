#pragma once

#include <QDialog>

#include <vector>

#include "DeckOptions.h"

class QLineEdit;

// Tools > Nozzle...: the inputs of the delivered-performance estimate, the
// case's inputs beyond the deck (DeckOptions): the nozzle's half-angle and
// throat diameter, and optionally the particles' diameter and the combustion
// efficiency.  OK takes them when they are numbers in their ranges and the
// half-angle and throat come together (an error box names the field
// otherwise and the dialog stays open); "No nozzle" empties every field.  An
// empty dialog taken with OK means no estimate.  Each field's object name
// is its key in the side file.
class CNozzleDlg : public QDialog {
public:
    explicit CNozzleDlg(const DeckOptions& extras, QWidget* parent = nullptr);

    // The values taken by OK.
    const DeckOptions& Extras() const { return m_extras; }

    void accept() override;

private:
    // The fields' values; false (after an error box) when one is refused.
    bool TakeFields(DeckOptions& extras);

    DeckOptions m_extras;
    std::vector<QLineEdit*> m_fields;  // in the dialog's order
};

// The number as the fields and the side file show it: its shortest exact
// digits, C locale.
QString ExactNumberText(double value);
