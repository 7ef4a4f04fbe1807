/*
 * Requests on the registered scheme arrive in OnSchemeRequest, which passes the URI to the handler
 * and finishes the request with the ServeResponse it returns, or with an error if it throws a
 * std::exception. The body is complete in memory before WebKit sees it.
 */
#include "shell/gtk/page_scheme.h"

#include <libsoup/soup.h>

#include <exception>
#include <string>
#include <utility>

namespace av::gtk {
namespace {

void FinishWithError(WebKitURISchemeRequest* request, const char* message) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, message);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void FinishWithResponse(WebKitURISchemeRequest* request, ServeResponse served) {
  // The body moves into the GBytes, which the response's stream owns.
  auto* body = new std::string(std::move(served.body));
  // The string lives on the heap because WebKit may read the stream after this function has
  // returned; the callback deletes it with the last reference to the bytes.
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer data) { delete static_cast<std::string*>(data); },
      body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  // The stream holds its own reference to the bytes, and the response one to the stream, so ours
  // can go.
  g_bytes_unref(bytes);
  g_object_unref(stream);

  webkit_uri_scheme_response_set_status(response, static_cast<guint>(served.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, served.media_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", served.media_type.c_str());
  for (const auto& [name, value] : served.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers

  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

// The caller is C code, which an exception must not unwind through; with noexcept, one that isn't
// a std::exception ends the process.
void OnSchemeRequest(WebKitURISchemeRequest* request, gpointer data) noexcept {
  const auto* handler = static_cast<const SchemeHandler*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  try {
    FinishWithResponse(request, (*handler)(uri != nullptr ? uri : ""));
  } catch (const std::exception& error) {
    // A failed request is the page's problem to show, never the host's end.
    FinishWithError(request, error.what());
  }
}

}  // namespace

void RoutePageScheme(WebKitWebContext* context, const char* scheme, const SchemeHandler* handler) {
  // The handler travels as plain user data, without a destroy callback, so the context never frees
  // it. The const_cast only fits the gpointer parameter: OnSchemeRequest restores the const.
  webkit_web_context_register_uri_scheme(context, scheme, OnSchemeRequest,
                                         const_cast<SchemeHandler*>(handler), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
}

}  // namespace av::gtk
