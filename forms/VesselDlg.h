#pragma once

#include <QDialog>

#include "DeckOptions.h"

class QCheckBox;
class QLineEdit;

// Tools > Closed vessel...: whether each run is also burnt in a closed
// vessel, and at which loading density (the charge's mass over the vessel's
// volume, g/cm3), one of the case's inputs beyond the deck (DeckOptions).
// OK takes the density when the option is on and the density is a number in
// its range (an error box names the field otherwise and the dialog stays
// open); with the option off the case has no closed vessel.  The field's
// object name is its key in the side file; the option's is "vessel".  The
// other inputs beyond the deck pass through unchanged.
class CVesselDlg : public QDialog {
public:
    explicit CVesselDlg(const DeckOptions& extras, QWidget* parent = nullptr);

    // The values taken by OK.
    const DeckOptions& Extras() const { return m_extras; }

    void accept() override;

private:
    DeckOptions m_extras;
    QCheckBox* m_option = nullptr;
    QLineEdit* m_density = nullptr;
};
