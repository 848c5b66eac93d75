/*
 * Turns an HTTP status code into the action the fetch layer takes and into the short text shown in
 * logs. Both are pure functions of the code; StatusKind also depends on whether a page or a
 * picture is fetched.
 */
#include "site/HttpStatus.h"

namespace site {

TStatusKind StatusKind(long Status, TBodyKind Kind) {
  switch (Status) {
    case 301: case 302: case 303: case 307: case 308: return TStatusKind::Redirect;
    // A 404 is the site's page for a name it does not know, so for a page it is the answer; for a
    // picture it is final.
    case 404: return Kind == TBodyKind::Page ? TStatusKind::Answer : TStatusKind::Final;
    case 408:  // the server timed the request out: the next one may go through
    case 429: return TStatusKind::Refusal;
    default: break;
  }
  // Every 5xx is retried, including 501 and 505.
  if (Status >= 500 && Status <= 599) return TStatusKind::Refusal;
  if (Status >= 200 && Status <= 299) return TStatusKind::Answer;
  // 1xx past the interim head, 3xx that are no redirect, every other 4xx and
  // codes outside the standard ranges.
  return TStatusKind::Final;
}

// 302, 303 and 307 are followed but never recorded as a move.
bool IsPermanentRedirect(long Status) { return Status == 301 || Status == 308; }

QString StatusText(long Status) {
  const char* phrase = nullptr;
  switch (Status) {
    case 200: phrase = "OK"; break;
    case 204: phrase = "No Content"; break;
    case 300: phrase = "Multiple Choices"; break;
    case 301: phrase = "Moved Permanently"; break;
    case 302: phrase = "Found"; break;
    case 303: phrase = "See Other"; break;
    case 304: phrase = "Not Modified"; break;
    case 307: phrase = "Temporary Redirect"; break;
    case 308: phrase = "Permanent Redirect"; break;
    case 400: phrase = "Bad Request"; break;
    case 401: phrase = "Unauthorized"; break;
    case 403: phrase = "Forbidden"; break;
    case 404: phrase = "Not Found"; break;
    case 405: phrase = "Method Not Allowed"; break;
    case 407: phrase = "Proxy Authentication Required"; break;
    case 408: phrase = "Request Timeout"; break;
    case 410: phrase = "Gone"; break;
    case 429: phrase = "Too Many Requests"; break;
    case 451: phrase = "Unavailable For Legal Reasons"; break;
    case 500: phrase = "Internal Server Error"; break;
    case 501: phrase = "Not Implemented"; break;
    case 502: phrase = "Bad Gateway"; break;
    case 503: phrase = "Service Unavailable"; break;
    case 504: phrase = "Gateway Timeout"; break;
    default: break;
  }
  const QString code = QString::number(Status);
  // 503 gives "503 Service Unavailable"; 418 has no phrase here and gives "418".
  return phrase ? code + u' ' + QString::fromLatin1(phrase) : code;
}

}  // namespace site
