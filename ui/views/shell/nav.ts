import {
  type LucideIcon,
  AppWindow,
  Briefcase,
  FileText,
  FolderKanban,
  LayoutDashboard,
  Mail,
  Settings,
  Sparkles,
  User,
} from 'lucide-preact';

export interface NavItem {
  to: string;
  label: string;
  icon: LucideIcon;
}

/** The sidebar's navigation, top to bottom. */
export const NAV_ITEMS: readonly NavItem[] = [
  { to: '/', label: 'Dashboard', icon: LayoutDashboard },
  { to: '/overview', label: 'Overview', icon: User },
  { to: '/projects', label: 'Projects', icon: FolderKanban },
  { to: '/apps', label: 'Applications', icon: AppWindow },
  { to: '/skills', label: 'Skills', icon: Sparkles },
  { to: '/experience', label: 'Experience', icon: Briefcase },
  { to: '/resume', label: 'Resume', icon: FileText },
  { to: '/contact', label: 'Contact', icon: Mail },
];

/** The footer entry, kept apart from NAV_ITEMS. */
export const SETTINGS_ITEM: NavItem = { to: '/settings', label: 'Settings', icon: Settings };
