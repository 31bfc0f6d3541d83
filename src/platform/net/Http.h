#pragma once
// HTTP GET with response headers, on libcurl. Each request runs on a worker thread of its own;
// a routine waits for it without blocking the frame:
//
//   HttpRequest request = Http::Get(url);
//   co_await request.op();
//   if (const std::string* date = request.response().Header("Date")) ...
//
// Addresses must be https:// (certificates and host names are checked). Plain http:// is
// accepted only for a loopback host (127.0.0.1, ::1, localhost): the tests' own servers.
// Anything else is refused with an error in the log, and the request is done at once.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Routine.h"

namespace ember {

struct HttpOptions {
  /// Seconds allowed to set up the connection (name lookup, TCP and TLS handshakes).
  double connectTimeoutSeconds = 5.0;
  /// Seconds allowed for the whole request, connection included.
  double timeoutSeconds = 10.0;
  /// A longer response body ends the request as a NetworkError.
  std::size_t maxBodyBytes = 1 << 20;
};

enum class HttpStatus {
  Pending,       ///< Not finished yet.
  Ok,            ///< A response arrived with a status below 400.
  ErrorStatus,   ///< A response arrived with a status of 400 or more (headers are kept).
  BadAddress,    ///< The address was refused before any request (scheme, host, syntax).
  NetworkError,  ///< No usable response: refused connection, name lookup, TLS, a broken reply.
  TimedOut,      ///< A timeout of HttpOptions ran out.
  Cancelled,     ///< HttpRequest::Cancel (or its destruction) stopped it.
};

/// Text for logs: "Ok", "TimedOut", ...
const char* ToString(HttpStatus status);

struct HttpResponse {
  HttpStatus status = HttpStatus::Pending;
  /// The HTTP status code of the last response (after redirects), 0 when none arrived.
  long statusCode = 0;
  /// The last response's headers in the order received, names as the server wrote them.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  /// What went wrong, for the log (empty when Ok).
  std::string error;

  bool ok() const { return status == HttpStatus::Ok; }
  /// The value of the first header called `name`, compared without regard to case; null when
  /// there is none.
  const std::string* Header(std::string_view name) const;
};

/// A request in flight, owned by whoever started it (move-only). Destroying it cancels the
/// request and waits for its worker, which the cancellation wakes at once.
class HttpRequest {
 public:
  HttpRequest() = default;
  HttpRequest(HttpRequest&&) noexcept = default;
  HttpRequest& operator=(HttpRequest&& other) noexcept;
  ~HttpRequest();

  /// Done when the response (or the failure) is in; `co_await` it in a routine.
  AsyncOp op() const;
  bool isDone() const;
  /// The outcome; read it once isDone() (before that it is Pending). Main thread.
  const HttpResponse& response() const;
  /// Stops the request: it ends as Cancelled unless it had already finished. Any thread.
  void Cancel();

  struct Shared;

 private:
  friend class Http;
  std::shared_ptr<Shared> shared_;
};

class Http {
 public:
  /// Starts a GET of `url` on a worker thread. An address that is refused (see the top of this
  /// file) gives a request that is already done, as BadAddress, with an error in the log.
  static HttpRequest Get(const std::string& url, const HttpOptions& options = DefaultOptions());

  /// The options Get uses by default; the content's settings set the timeouts
  /// ("httpConnectTimeoutSeconds", "httpTimeoutSeconds"). Main thread.
  static HttpOptions DefaultOptions();
  static void SetDefaultOptions(const HttpOptions& options);

  /// Empty when `url` may be fetched, else why not (for the log).
  static std::string CheckAddress(std::string_view url);
};

}
