#ifndef ASHVEIL_WEB_BROWSER_ADDRESS_H_
#define ASHVEIL_WEB_BROWSER_ADDRESS_H_

#include <string>
#include <string_view>

namespace ashveil {

// `address` as a browser reads it. For http and https, which WHATWG's URL
// Standard counts among the "special" schemes, a browser reads every "\"
// before the query or the fragment as "/": the stored website address
// "http:\\host" is "http://host" to it. That one conversion is made, and
// nothing else: every other address, and the query and the fragment, come
// back byte for byte.
//
// Desktop openers differ where Windows' shell does not: xdg-open hands the
// address on unchanged on most desktops, but on KDE Plasma kde-open5 reads
// it as a URL of its own and hands the browser "http:%5C%5Chost", which no
// browser opens. The address a browser would have read goes through every
// opener alike.
std::string BrowserAddress(std::string_view address);

}  // namespace ashveil

#endif  // ASHVEIL_WEB_BROWSER_ADDRESS_H_
