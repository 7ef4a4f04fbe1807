// The records the views read, named as the API's JSON keys, and the one the
// page sends. The resource modules beside this one build them from whatever
// the API sent, so their types hold: texts are texts (numbers and booleans
// as written, anything else empty), lists are lists, and a member the API
// left out or sent in the wrong shape is absent or null as declared here.

/** Any JSON scalar the API uses as a list key. */
export type Identifier = string | number;

/** "http..." address or "/path" on the API origin; see resolveMediaUrl. */
export type MediaPath = string;

/** ISO 8601 date or date-time text. */
export type DateText = string;

export interface PagedList<T> {
  /** At most one page (PAGE_SIZE items, see endpoints.ts). */
  items: T[];
  /** All matching items on the server; may exceed items.length. Absent when not a number. */
  total?: number;
}

export interface MediaRef {
  url: MediaPath;
  alt?: string | null;
}

export interface Profile {
  fullName: string;
  location: string;
  /** The biography as sent, "" when absent. */
  bio: string;
  roles: string[];
  expertise: string[];
  /** Network name to profile address, in the API's order; "" where the address was empty or odd. */
  socials: Record<string, string>;
  availableForWork: boolean;
  avatar: MediaRef | null;
  resume: MediaRef | null;
}

export interface Category {
  id?: Identifier;
  slug: string;
  name: string;
  /** Absent or odd counts are 0. */
  projectCount: number;
}

export interface Technology {
  id?: Identifier;
  name: string;
}

export interface ProjectSummary {
  id?: Identifier;
  slug: string;
  title: string;
  /** Absent unless a text (numbers too are dropped: it is prose). */
  summary?: string | null;
  category?: { name: string } | null;
  cover?: MediaRef | null;
  technologies: Technology[];
  /** Only a literal true counts. */
  featured?: boolean | null;
}

export interface GalleryItem {
  id?: Identifier;
  /** Only "IMAGE" is shown. */
  kind: string;
  /** "" when absent or not a text. */
  url: MediaPath;
  alt: string;
}

export interface ReleaseFile {
  size?: number;
  checksumSha256?: string;
  name?: string;
}

export interface Release {
  id?: Identifier;
  /** "ANDROID", "IOS", "WINDOWS", "MACOS", "LINUX" or any other text. */
  platform: string;
  version: string;
  /** Present only as a non-empty text; it may still not parse as a date. */
  releasedAt?: DateText;
  /** The count as the API wrote it. */
  downloadCount: string;
  downloadUrl?: MediaPath;
  /** Absent unless a text. */
  releaseNotes?: string;
  file: ReleaseFile | null;
  project: { title: string } | null;
}

export interface ProjectDetail extends ProjectSummary {
  /** Absent unless a text. */
  description?: string;
  liveUrl?: string;
  gallery: GalleryItem[];
  releases: Release[];
}

export interface Skill {
  id?: Identifier;
  name: string;
  group: string;
  /** Percentage; absent when not a number. */
  level?: number;
}

export interface ExperienceEntry {
  id?: Identifier;
  company: string;
  title: string;
  startDate?: DateText;
  endDate?: DateText;
  isCurrent: boolean;
  description?: string;
  highlights: string[];
}

export interface EducationEntry {
  id?: Identifier;
  degree: string;
  field?: string;
  institution: string;
  location?: string;
  startDate?: DateText;
  endDate?: DateText;
  grade?: string;
}

export interface Service {
  id?: Identifier;
  title: string;
  summary: string;
}

/** Body of POST /messages, members in this order. */
export interface ContactMessage {
  name: string;
  email: string;
  subject: string | null;
  body: string;
}

/** Body of an answer whose status is outside 200-299. */
export interface ApiErrorBody {
  message?: string | string[] | null;
}
