// The records the portfolio API sends and the one the page sends, named as the
// API's JSON keys. Optional members may be absent or null. The page does not
// validate shapes; views read risky members defensively.

/** Any JSON scalar the API uses as a list key. */
export type Identifier = string | number;

/** "http..." address or "/path" on the API origin; see resolveMediaUrl. */
export type MediaPath = string;

/** ISO 8601 date or date-time text. */
export type DateText = string;

export interface PagedList<T> {
  items: T[];
  /** All matching items on the server; may exceed items.length. */
  total: number;
}

export interface MediaRef {
  url: MediaPath;
  alt?: string | null;
}

export interface Profile {
  fullName: string;
  location: string;
  bio?: string | null;
  roles: string[];
  expertise: string[];
  /** Network name to profile address; empty or null values are skipped. */
  socials: Record<string, string | null>;
  availableForWork?: boolean | null;
  avatar?: MediaRef | null;
  resume?: MediaRef | null;
}

export interface Category {
  slug: string;
  name: string;
  /** Absent counts as 0. */
  projectCount?: number | null;
}

export interface Technology {
  id: Identifier;
  name: string;
}

export interface ProjectSummary {
  id: Identifier;
  slug: string;
  title: string;
  summary?: string | null;
  category?: { name: string } | null;
  cover?: MediaRef | null;
  technologies: Technology[];
  featured?: boolean | null;
}

export interface GalleryItem {
  id: Identifier;
  /** Only "IMAGE" is shown. */
  kind: string;
  url: MediaPath;
  alt?: string | null;
}

export interface ReleaseFile {
  size: number;
  checksumSha256: string;
}

export interface Release {
  id: Identifier;
  /** "ANDROID", "IOS", "WINDOWS", "MACOS", "LINUX" or any other text. */
  platform: string;
  version: string;
  releasedAt: DateText;
  downloadCount: number;
  downloadUrl?: MediaPath | null;
  releaseNotes?: string | null;
  file?: ReleaseFile | null;
  project?: { title: string } | null;
}

export interface ProjectDetail extends ProjectSummary {
  description?: string | null;
  liveUrl?: string | null;
  gallery: GalleryItem[];
  releases: Release[];
}

export interface Skill {
  id: Identifier;
  name: string;
  group: string;
  /** Percentage; absent or null shows no level. */
  level?: number | null;
}

export interface ExperienceEntry {
  id: Identifier;
  company: string;
  title: string;
  startDate?: DateText | null;
  endDate?: DateText | null;
  isCurrent?: boolean | null;
  description?: string | null;
  highlights: string[];
}

export interface EducationEntry {
  id: Identifier;
  degree: string;
  field?: string | null;
  institution: string;
  location?: string | null;
  startDate?: DateText | null;
  endDate?: DateText | null;
  grade?: string | null;
}

export interface Service {
  id: Identifier;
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
