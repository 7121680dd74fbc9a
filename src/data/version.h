// The program's version, as the banner, the bottom line and the About box show it; the
// release package (tools/dist) takes its version and date from here too.
#pragma once

#define VESK_VERSION "1.37"
#define VESK_RELEASE_DATE "2027-01-03"
