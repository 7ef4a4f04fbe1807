import { Apple, Monitor, Smartphone, Terminal } from '../shared/icons';

/** The platform chips, in display order; `id` is matched exactly against a release's platform. */
export const PLATFORM_FILTERS = [
  { id: '', label: 'All', icon: Monitor },
  { id: 'ANDROID', label: 'Android', icon: Smartphone },
  { id: 'IOS', label: 'iOS', icon: Apple },
  { id: 'WINDOWS', label: 'Windows', icon: Monitor },
  { id: 'MACOS', label: 'macOS', icon: Apple },
  { id: 'LINUX', label: 'Linux', icon: Terminal },
] as const;
