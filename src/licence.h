// The licence both programs state after their version (--version), as LICENSE states it.
#pragma once

#define VASKOR_LICENCE_NOTICE                                                            \
    "Licence: GPL-3.0-or-later, the GNU General Public License, version 3 or any later " \
    "version.\n"                                                                         \
    "You may share and change Vaskor under its terms; it comes with no warranty.\n"      \
    "The licence's full text is in /usr/share/common-licenses/GPL-3 on Debian.\n"
