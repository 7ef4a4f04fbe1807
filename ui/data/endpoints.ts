// The resource paths the views load, relative to the API base.

/**
 * A slug as one path segment: UTF-8 bytes, with every byte except
 * A-Z a-z 0-9 - _ . ! ~ * ' ( ) written as %XX (upper-case hex).
 * Unlike encodeURIComponent it never throws: a lone surrogate from the API
 * becomes U+FFFD instead of taking the view down.
 */
export function encodeSlug(slug: string): string {
  let out = '';
  for (const byte of new TextEncoder().encode(slug)) {
    const c = String.fromCharCode(byte);
    out += /[A-Za-z0-9\-_.!~*'()]/.test(c) ? c : '%' + byte.toString(16).toUpperCase().padStart(2, '0');
  }
  return out;
}

/** How many items every list request asks for; the readers keep no more than this of a page. */
export const PAGE_SIZE = 100;

export const Endpoints = {
  profile: '/profile',
  categories: '/categories',
  /**
   * The first page of projects, of one category when a non-empty slug is
   * given. The slug comes from the API, so it is encoded: "&" or "#" in it
   * must not add parameters to the request or cut it short.
   */
  projects: (category?: string) =>
    `/projects?pageSize=${PAGE_SIZE}` + (category ? '&category=' + encodeSlug(category) : ''),
  project: (slug: string) => '/projects/' + encodeSlug(slug),
  releases: `/releases?pageSize=${PAGE_SIZE}`,
  skills: '/skills',
  experience: '/experience',
  education: '/education',
  services: '/services',
  /** POST: a contact message. */
  messages: '/messages',
  /** Answers when the API is up; Settings tests a base with it. */
  health: '/health',
} as const;
