#pragma once
// What an HTTP status tells the fetch layer. A busy or rate-limiting site says
// so with 5xx or 429: that is a failed try, never the site's answer. The site
// answers a name it does not know with its 404 page, so a page's 404 is an
// answer; a picture's 404 or 410 cannot change on a retry.

#include <QString>

namespace site {

enum class TStatusKind {
  Answer,    // the body is what was asked for (or the site's "not found" page)
  Redirect,  // follow the Location
  Refusal,   // the site is busy or asks to slow down: try again later
  Final,     // no retry can change it
};

// What is fetched decides whether a 404 is an answer.
enum class TBodyKind { Page, Picture };

TStatusKind StatusKind(long Status, TBodyKind Kind);

// Redirects that say the resource has moved for good (301, 308).
bool IsPermanentRedirect(long Status);

// "503 Service Unavailable"; the code alone for one without a standard phrase.
// The server's own reason phrase is never shown: it is the site's text.
QString StatusText(long Status);

}  // namespace site
