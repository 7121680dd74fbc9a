// The other subsystems' windows behind the selectors' buttons (none of them is built yet).
#include "selectors/tool_links.h"

namespace selectors {

constinit const ToolLinks tool_links = {
    nullptr,  // Font Editor (fonttools)
    nullptr,  // Scale Font (fonttools)
    nullptr,  // Keyboard Editor (kbdtools)
    nullptr,  // State Window dialog (kbdtools)
    nullptr,  // State Window box contents (kbdtools)
};

}  // namespace selectors
