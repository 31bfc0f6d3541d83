/*
 * Fetches addresses over HTTP with curl, one worker thread for each accepted request. Get checks
 * the address and starts Perform on the worker, which fills the response and marks the operation
 * done as its last step. The request object and its worker share one state: the caller reads the
 * response once the operation is done, and Cancel sets a flag and wakes the worker. Destroying a
 * request cancels it and waits for its thread, so the state outlives the worker's use of it.
 */
#include "platform/net/Http.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>
#include <thread>

#include "platform/core/Log.h"

namespace ember {

struct HttpRequest::Shared {
  AsyncOp op;
  HttpResponse response;  // written by the worker until op is done, then read-only
  std::thread worker;
  std::atomic<bool> cancelled{false};
  std::mutex multiMutex;   // guards `multi` between the worker and Cancel
  CURLM* multi = nullptr;  // set while the worker's transfer may be woken
};

namespace {

HttpOptions defaultOptions;

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Runs before any worker starts, because curl's global setup is not thread-safe in every build.
// CheckAddress can be called on its own, so it makes this call as well as Get.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

long Millis(double seconds) {
  return std::max(1L, std::lround(seconds * 1000.0));
}

// What WriteBody needs through curl's single user pointer. The flag tells a body over the limit
// from other write errors.
struct Transfer {
  HttpResponse& response;
  std::size_t maxBody;
  bool bodyTooLarge = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  // Checked before appending, so the stored body never exceeds the limit. With a limit of 10 and 8
  // bytes stored, 2 more fit and 3 end the transfer.
  if (t.response.body.size() + n > t.maxBody) {
    t.bodyTooLarge = true;
    return 0;  // curl ends the transfer with a write error
  }
  t.response.body.append(data, n);
  return n;
}

void CollectHeaders(CURL* easy, HttpResponse& response) {
  curl_header* previous = nullptr;
  // -1: the last request of a redirect chain, whose response the caller gets.
  while (curl_header* h = curl_easy_nextheader(easy, CURLH_HEADER, -1, previous)) {
    std::string_view value = h->value;
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) value.remove_suffix(1);
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front()))) value.remove_prefix(1);
    response.headers.emplace_back(h->name, std::string(value));
    previous = h;
  }
}

// Runs on the worker thread. The address and options are its own copies; the shared state is a
// reference that the request keeps alive until it has joined the thread.
void Perform(HttpRequest::Shared& shared, std::string url, HttpOptions options) {
  HttpResponse& response = shared.response;
  Transfer transfer{response, options.maxBodyBytes};
  // curl writes here and into `transfer` while the handle is in use, so both must live until the
  // cleanup at the end.
  char errorBuffer[CURL_ERROR_SIZE] = {};
  CURL* easy = curl_easy_init();
  CURLM* multi = curl_multi_init();
  if (!easy || !multi) {
    response.status = HttpStatus::NetworkError;
    response.error = "curl could not be initialised";
  } else {
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM for timeouts on a worker thread
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Millis(options.connectTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Millis(options.timeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect may not lead to plain http: the loopback exception is for the first address.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "ember-arena");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_multi_add_handle(multi, easy);
    {
      // From here on Cancel can wake the poll below. A Cancel that came earlier found no handle to
      // wake, but its flag stops the loop before the first pass.
      std::lock_guard lock(shared.multiMutex);
      shared.multi = multi;
    }

    CURLcode result = CURLE_OK;
    bool finished = false;
    while (!shared.cancelled) {
      int running = 0;
      // The multi interface is used for a single transfer because its wait can be interrupted from
      // another thread, while curl_easy_perform would block until the end.
      if (curl_multi_perform(multi, &running) != CURLM_OK) break;
      int queued = 0;
      while (CURLMsg* message = curl_multi_info_read(multi, &queued))
        if (message->msg == CURLMSG_DONE) {
          result = message->data.result;
          finished = true;
        }
      // Nothing running and no result message would otherwise leave the loop polling without end.
      if (finished || running == 0) break;
      // Sleeps until the socket is ready, curl's next timeout, or Cancel's wake-up.
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    {
      // Withdrawn under the lock before the cleanup below, so Cancel cannot wake a handle that has
      // been freed.
      std::lock_guard lock(shared.multiMutex);
      shared.multi = nullptr;
    }

    // A result that arrived before the cancel was noticed is kept; the request counts as cancelled
    // only without one.
    if (!finished) {
      response.status = shared.cancelled ? HttpStatus::Cancelled : HttpStatus::NetworkError;
      response.error = shared.cancelled ? "cancelled" : "the transfer stopped without a result";
    } else if (result == CURLE_OK) {
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.statusCode);
      CollectHeaders(easy, response);
      // A 404 is a completed transfer, so its headers and body stay readable beside the error.
      // With redirects followed, a remaining code below 400 counts as Ok.
      response.status = response.statusCode >= 400 ? HttpStatus::ErrorStatus : HttpStatus::Ok;
      if (!response.ok()) response.error = fmt::format("the server answered {}", response.statusCode);
    } else {
      // A body over the limit reaches this branch as curl's write error, so it is reported as
      // NetworkError with its own message.
      response.status = result == CURLE_OPERATION_TIMEDOUT ? HttpStatus::TimedOut : HttpStatus::NetworkError;
      response.error = transfer.bodyTooLarge
                           ? fmt::format("the response body is larger than {} bytes", options.maxBodyBytes)
                           : fmt::format("{} ({})", curl_easy_strerror(result),
                                         errorBuffer[0] ? errorBuffer : "no detail");
    }
    // The easy handle must leave the multi handle before either is freed.
    curl_multi_remove_handle(multi, easy);
  }
  if (multi) curl_multi_cleanup(multi);
  if (easy) curl_easy_cleanup(easy);
  shared.op.state()->progress = 1.0f;
  shared.op.state()->done = true;  // last: the main thread reads the response after this
}

// Matches whole host names only. curl's parser keeps the brackets of an IPv6 host, hence "[::1]".
bool IsLoopback(std::string_view host) {
  return host == "127.0.0.1" || host == "[::1]" || EqualNoCase(host, "localhost");
}

}

const char* ToString(HttpStatus status) {
  switch (status) {
    case HttpStatus::Pending:
      return "Pending";
    case HttpStatus::Ok:
      return "Ok";
    case HttpStatus::ErrorStatus:
      return "ErrorStatus";
    case HttpStatus::BadAddress:
      return "BadAddress";
    case HttpStatus::NetworkError:
      return "NetworkError";
    case HttpStatus::TimedOut:
      return "TimedOut";
    case HttpStatus::Cancelled:
      return "Cancelled";
  }
  return "?";
}

const std::string* HttpResponse::Header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (EqualNoCase(key, name)) return &value;
  return nullptr;
}

HttpRequest& HttpRequest::operator=(HttpRequest&& other) noexcept {
  if (this != &other) {
    // `old` is destroyed at the end of this block, so the assignment waits until the earlier
    // worker has ended.
    HttpRequest old(std::move(*this));  // cancels and joins the request this one held
    shared_ = std::move(other.shared_);
  }
  return *this;
}

// Blocks until the worker returns. The join is required: destroying a std::thread that is still
// joinable ends the program.
HttpRequest::~HttpRequest() {
  if (!shared_) return;
  Cancel();
  if (shared_->worker.joinable()) shared_->worker.join();
}

// An empty request gives an operation that is already done, in line with isDone.
AsyncOp HttpRequest::op() const {
  if (!shared_) {
    AsyncOp none;
    none.state()->done = true;
    return none;
  }
  return shared_->op;
}

bool HttpRequest::isDone() const {
  return !shared_ || shared_->op.isDone();
}

// The worker fills the response without a lock, so its fields are to be read only after isDone.
// The reference points into the request's state and is valid no longer than that.
const HttpResponse& HttpRequest::response() const {
  static const HttpResponse none{HttpStatus::Cancelled, 0, {}, {}, "no request"};
  return shared_ ? shared_->response : none;
}

void HttpRequest::Cancel() {
  if (!shared_) return;
  // The flag is set before the wake-up, so the woken worker finds it when it tests its loop
  // condition.
  shared_->cancelled = true;
  std::lock_guard lock(shared_->multiMutex);
  if (shared_->multi) curl_multi_wakeup(shared_->multi);
}

// Returns the reason for a refusal, or an empty string when the address may be fetched.
std::string Http::CheckAddress(std::string_view url) {
  GlobalInit();
  CURLU* parsed = curl_url();
  std::string why;
  // Without flags curl does not guess a missing scheme, so "localhost/data" is refused here.
  if (curl_url_set(parsed, CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK) {
    why = "it is not a valid absolute address";
  } else {
    char* scheme = nullptr;
    char* host = nullptr;
    curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
    curl_url_get(parsed, CURLUPART_HOST, &host, 0);
    std::string_view s = scheme ? scheme : "", h = host ? host : "";
    if (s == "https") {
      // fine: certificates and host names are checked
    } else if (s == "http") {
      if (!IsLoopback(h))
        why = "plain http:// is allowed only for 127.0.0.1, ::1 and localhost; use https://";
    } else {
      why = fmt::format("the scheme \"{}\" is not fetched; use https://", s);
    }
    // The views above point into these strings, so they are freed only after the last use; `why`
    // holds its own copy.
    curl_free(scheme);
    curl_free(host);
  }
  curl_url_cleanup(parsed);
  return why;
}

HttpRequest Http::Get(const std::string& url, const HttpOptions& options) {
  GlobalInit();
  HttpRequest request;
  request.shared_ = std::make_shared<HttpRequest::Shared>();
  HttpRequest::Shared& shared = *request.shared_;
  // A refused address starts no thread. The request comes back already done, so callers handle it
  // like any other failure.
  if (std::string why = CheckAddress(url); !why.empty()) {
    Log::Error(fmt::format("Http: refused to fetch \"{}\": {}", url, why));
    shared.response.status = HttpStatus::BadAddress;
    shared.response.error = why;
    shared.op.state()->done = true;
    return request;
  }
  // The worker gets a plain reference: the request joins it before the state goes.
  shared.worker = std::thread(Perform, std::ref(shared), url, options);
  return request;
}

HttpOptions Http::DefaultOptions() {
  return defaultOptions;
}

// Requests already running keep their own copy of the options.
void Http::SetDefaultOptions(const HttpOptions& options) {
  defaultOptions = options;
}

}
