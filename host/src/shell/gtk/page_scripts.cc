/*
 * Builds a user script limited by an allow list to the page origin's documents, and hands it to
 * the content manager.
 */
#include "shell/gtk/page_scripts.h"

#include <string>

#include "core/serve.h"

namespace av::gtk {

void AddPageDocumentScript(WebKitUserContentManager* content, const char* source,
                           std::string_view world) {
  const std::string page_documents = std::string(kPageOrigin) + "/*";
  // WebKit expects a null-terminated array of patterns.
  const char* const allow_list[] = {page_documents.c_str(), nullptr};
  // A string_view need not end in a null byte, so `world` is copied into a std::string that lasts
  // until the call returns.
  WebKitUserScript* script =
      world.empty()
          ? webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr)
          : webkit_user_script_new_for_world(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                             std::string(world).c_str(), allow_list, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

}  // namespace av::gtk
