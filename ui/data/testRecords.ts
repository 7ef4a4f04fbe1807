// Well-formed records for the page's tests (never part of the page): each
// builder fills the members a test does not care about.
import type { Category, ProjectSummary, Release, Skill } from './model';

export const project = (fields: Partial<ProjectSummary> = {}): ProjectSummary => ({
  slug: 'p',
  title: 'P',
  technologies: [],
  ...fields,
});

export const release = (fields: Partial<Release> = {}): Release => ({
  platform: 'LINUX',
  version: '1.0',
  downloadCount: '0',
  file: null,
  project: null,
  ...fields,
});

export const category = (fields: Partial<Category> = {}): Category => ({
  slug: 'c',
  name: 'C',
  projectCount: 0,
  ...fields,
});

export const skill = (fields: Partial<Skill> = {}): Skill => ({ name: 'S', group: 'G', ...fields });
