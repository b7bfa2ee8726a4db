#pragma once

#include <QString>
#include <vector>

// The grantable main-menu captions, in menu order, with the six group titles as
// header rows. A granted entry's text is what UTILISATEURAUTORISATION.MENU stores.
struct RightsEntry {
    QString caption;
    bool header = false;
};

const std::vector<RightsEntry> &rightsList();
