// The route table: which view fills the content area for each path, in
// matching order.
import type { ComponentType } from 'preact';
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
  view: ComponentType;
}

export const ROUTES: readonly Route[] = [
  { path: '/', view: DashboardPage },
  { path: '/overview', view: OverviewPage },
  { path: '/projects', view: ProjectsPage },
  { path: '/apps', view: ApplicationsPage },
  { path: '/skills', view: SkillsPage },
  { path: '/experience', view: ExperiencePage },
  { path: '/resume', view: ResumePage },
  { path: '/contact', view: ContactPage },
  { path: '/settings', view: SettingsPage },
];
