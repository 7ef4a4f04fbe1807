// The route table: every view the page shows, in matching order, with its
// sidebar entry. Adding a view touches this table only.
import type { ComponentType } from 'preact';
import {
  type Icon,
  AppWindow,
  Briefcase,
  FileText,
  FolderKanban,
  LayoutDashboard,
  Mail,
  Settings,
  Sparkles,
  User,
} from '../shared/icons';
import { ApplicationsPage } from '../apps/ApplicationsPage';
import { ExperiencePage } from '../career/ExperiencePage';
import { ResumePage } from '../career/ResumePage';
import { SkillsPage } from '../career/SkillsPage';
import { ContactPage } from '../contact/ContactPage';
import { DashboardPage } from '../dashboard/DashboardPage';
import { OverviewPage } from '../dashboard/OverviewPage';
import { ProjectsPage } from '../projects/ProjectsPage';
import { SettingsPage } from '../settings/SettingsPage';

export interface Route {
  path: string;
  label: string;
  icon: Icon;
  view: ComponentType;
  /** In the sidebar's navigation; otherwise in its footer. */
  inNav: boolean;
}

export const ROUTES: readonly Route[] = [
  { path: '/', label: 'Dashboard', icon: LayoutDashboard, view: DashboardPage, inNav: true },
  { path: '/overview', label: 'Overview', icon: User, view: OverviewPage, inNav: true },
  { path: '/projects', label: 'Projects', icon: FolderKanban, view: ProjectsPage, inNav: true },
  { path: '/apps', label: 'Applications', icon: AppWindow, view: ApplicationsPage, inNav: true },
  { path: '/skills', label: 'Skills', icon: Sparkles, view: SkillsPage, inNav: true },
  { path: '/experience', label: 'Experience', icon: Briefcase, view: ExperiencePage, inNav: true },
  { path: '/resume', label: 'Resume', icon: FileText, view: ResumePage, inNav: true },
  { path: '/contact', label: 'Contact', icon: Mail, view: ContactPage, inNav: true },
  { path: '/settings', label: 'Settings', icon: Settings, view: SettingsPage, inNav: false },
];

/** The sidebar's navigation, top to bottom. */
export const NAV_ROUTES = ROUTES.filter((route) => route.inNav);

/** The sidebar's footer entries (Settings), kept apart from the navigation. */
export const FOOTER_ROUTES = ROUTES.filter((route) => !route.inNav);
