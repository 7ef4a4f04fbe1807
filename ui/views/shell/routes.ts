// The route table: which view fills the content area for each path, in
// matching order. Swap a placeholder for the real page here.
import type { ComponentType } from 'preact';
import { Endpoints } from '../../data/endpoints';
import { placeholderPage } from './placeholders';

export interface Route {
  path: string;
  view: ComponentType;
}

export const ROUTES: readonly Route[] = [
  { path: '/', view: placeholderPage('Welcome', 'Dashboard', Endpoints.projects()) },
  { path: '/overview', view: placeholderPage('Portfolio overview', 'About Arin', Endpoints.services) },
  { path: '/projects', view: placeholderPage('Project browser', 'Projects', Endpoints.projects()) },
  { path: '/apps', view: placeholderPage('Application gallery', 'Applications', Endpoints.releases) },
  { path: '/skills', view: placeholderPage('Capabilities', 'Skills', Endpoints.skills) },
  { path: '/experience', view: placeholderPage('Career', 'Experience', Endpoints.experience) },
  { path: '/resume', view: placeholderPage('Curriculum vitae', 'Resume', Endpoints.education) },
  { path: '/contact', view: placeholderPage('Get in touch', 'Contact') },
  { path: '/settings', view: placeholderPage('Preferences', 'Settings') },
];
