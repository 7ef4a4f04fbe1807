import { describe, expect, it } from 'vitest';
import { readEducationEntry, readExperienceEntry, readSkill } from './career';
import { readCategories, readCategory } from './categories';
import { recordOf } from './lenient';
import { readProfile, UNREADABLE_PROFILE_TEXT } from './profile';
import { readMediaRef } from './media';
import { readProjectDetail, readProjectList, readProjectSummary } from './projects';
import { readRelease, readReleaseList } from './releases';
import { readService } from './services';

// Every reader turns whatever the API sent into a record of its declared
// shape: the same record for a normal body, empty values for odd members.
const ODD = [null, 'text', 42, [], { x: 1 }];

describe('readers keep a well-formed record as sent', () => {
  it('profile', () => {
    const body = {
      fullName: 'Arin Vesk',
      location: 'Lisbon',
      bio: 'Builds things.',
      roles: ['Engineer'],
      expertise: ['Flutter'],
      socials: { github: 'https://github.com/arinvesk' },
      availableForWork: true,
      avatar: { url: '/media/a.png', alt: 'Arin' },
      resume: { url: '/files/cv.pdf' },
    };
    expect(readProfile(body)).toEqual({ ...body, resume: { url: '/files/cv.pdf' } });
  });

  it('project detail with its releases', () => {
    const release = {
      id: 7,
      platform: 'LINUX',
      version: '1.2.0',
      releasedAt: '2024-05-01',
      downloadCount: 12,
      downloadUrl: '/files/a.tar.gz',
      releaseNotes: 'Faster.',
      file: { size: 2048, checksumSha256: 'a'.repeat(64), name: 'a.tar.gz' },
      project: { title: 'Tally' },
    };
    const body = {
      id: 1,
      slug: 'tally',
      title: 'Tally',
      summary: 'Budgets.',
      category: { name: 'Apps' },
      cover: { url: 'https://cdn.arinvesk.dev/c.png', alt: 'Cover' },
      technologies: [{ id: 3, name: 'Flutter' }],
      featured: true,
      description: 'Long text.',
      liveUrl: 'https://tally.app',
      gallery: [{ id: 4, kind: 'IMAGE', url: '/media/g.png', alt: 'Shot' }],
      releases: [release],
    };
    expect(readProjectDetail(body)).toEqual({ ...body, releases: [{ ...release, downloadCount: '12' }] });
  });
});

describe('readers give empty values for odd bodies and members', () => {
  it.each(ODD.filter((body) => recordOf(body) === undefined))('no profile from %j', (body) => {
    expect(() => readProfile(body)).toThrow(UNREADABLE_PROFILE_TEXT);
  });

  it.each(ODD.filter((body) => recordOf(body) !== undefined))('profile from %j', (body) => {
    expect(readProfile(body)).toEqual({
      fullName: '',
      location: '',
      bio: '',
      roles: [],
      expertise: [],
      socials: {},
      availableForWork: false,
      avatar: null,
      resume: null,
    });
  });

  it.each(ODD)('lists from %j', (body) => {
    expect(readCategories(body)).toEqual(Array.isArray(body) ? body : []);
    expect(readProjectList(body)).toEqual({ items: [], total: undefined });
    expect(readReleaseList(body)).toEqual({ items: [], total: undefined });
  });

  it('members of the wrong type', () => {
    const profile = readProfile({
      fullName: 42,
      location: { text: 'x' },
      bio: 7,
      roles: [1, null, 'Dev'],
      socials: { a: 3, b: null, c: 'https://x' },
      availableForWork: 'true',
      avatar: { url: 7 },
      resume: { url: 42 },
    });
    expect(profile).toMatchObject({
      fullName: '42',
      location: '',
      bio: '',
      roles: ['1', '', 'Dev'],
      socials: { a: '3', b: '', c: 'https://x' },
      availableForWork: false,
      avatar: null,
      // A CV address is shown as written, as any other address.
      resume: { url: '42' },
    });

    const list = readProjectList({
      total: '3',
      items: [null, { id: { x: 1 }, title: true, summary: 5, category: 'Apps', technologies: 'Go', featured: 1 }],
    });
    expect(list).toEqual({
      items: [
        {
          id: undefined,
          slug: '',
          title: '',
          summary: undefined,
          category: null,
          cover: null,
          technologies: [],
          featured: false,
        },
        {
          id: undefined,
          slug: '',
          title: 'true',
          summary: undefined,
          category: null,
          cover: null,
          technologies: [],
          featured: false,
        },
      ],
      total: undefined,
    });

    const releases = readReleaseList({
      items: [{ releasedAt: '', file: [], project: 'x', releaseNotes: 9 }],
      total: 1,
    });
    expect(releases.items[0]).toMatchObject({
      releasedAt: undefined,
      file: null,
      project: null,
      releaseNotes: undefined,
    });
    expect(releases.total).toBe(1);
  });

  it('keeps one page of a paged list at most', () => {
    const items = Array.from({ length: 150 }, (_, i) => ({ id: i }));
    expect(readProjectList({ items, total: 150 }).items).toHaveLength(100);
  });

  it.each([
    [
      readSkill,
      { id: 1, name: 'TS', group: 'Web', level: 'high' },
      { id: 1, name: 'TS', group: 'Web', level: undefined },
    ],
    [readService, { title: ['x'], summary: 3 }, { id: undefined, title: '', summary: '3' }],
    [
      readExperienceEntry,
      { company: 'A', title: 'B', startDate: 2019, isCurrent: 'yes', highlights: { 0: 'x' } },
      {
        id: undefined,
        company: 'A',
        title: 'B',
        startDate: '2019',
        endDate: undefined,
        isCurrent: false,
        description: undefined,
        highlights: [],
      },
    ],
    [
      readEducationEntry,
      { degree: 'MSc', institution: null, grade: 18, field: {} },
      {
        id: undefined,
        degree: 'MSc',
        field: undefined,
        institution: '',
        location: undefined,
        startDate: undefined,
        endDate: undefined,
        grade: '18',
      },
    ],
  ] as const)('%o reads %j', (read: (v: unknown) => unknown, body, record) => {
    expect(read(body)).toEqual(record);
  });
});

// What the views once guarded against themselves: each odd member becomes a
// value of its declared type here, so the views can take the records as typed.
describe('readers hand the views members of their declared type', () => {
  it.each([
    [
      'a project with a number title, object summary and text technologies',
      readProjectSummary,
      { slug: 'odd', title: 42, summary: { x: 1 }, technologies: 'Go' },
      { slug: 'odd', title: '42', summary: undefined, technologies: [] },
    ],
    [
      'a project with markup in an object title, a number slug and odd cover and category',
      readProjectSummary,
      { title: { html: '<b>' }, slug: 5, summary: ['x'], category: { name: null }, cover: { url: 7 } },
      { title: '', slug: '5', summary: undefined, category: { name: '' }, cover: null },
    ],
    ['a project featured "true"', readProjectSummary, { featured: 'true' }, { featured: false }],
    ['no project at all', readProjectSummary, null, { slug: '', title: '', featured: false, technologies: [] }],
    ['a paged list whose items are no list', readProjectList, { items: { 0: 'x' } }, { items: [] }],
    ['a category with a text count', readCategory, { slug: 'd', projectCount: '4' }, { slug: 'd', projectCount: 0 }],
    ['a category without a count', readCategory, { slug: 'c' }, { projectCount: 0 }],
    ['a category with a null count', readCategory, { projectCount: null }, { projectCount: 0 }],
    ['no category at all', readCategory, 7, { slug: '', name: '', projectCount: 0 }],
    ['a skill with a number group', readSkill, { name: 'x', group: 7 }, { group: '7' }],
    ['a skill with a null group', readSkill, { name: 'y', group: null }, { group: '' }],
    [
      'a release with a list project, an object version and number notes',
      readRelease,
      { project: [], version: {}, releaseNotes: 42 },
      { project: null, version: '', releaseNotes: undefined },
    ],
    [
      'a release whose checksum is a number',
      readRelease,
      { file: { checksumSha256: 42 } },
      { file: { checksumSha256: '42', size: undefined, name: undefined } },
    ],
    ['a project whose description is a number', readProjectDetail, { description: 42 }, { description: undefined }],
    ['a media reference with a null address', readMediaRef, { url: null }, null],
    ['a media reference with a number address', readMediaRef, { url: 42 }, null],
    ['a media reference whose address is a reference', readMediaRef, { url: { url: '/media/a.png' } }, null],
    ['socials sent as a list', readProfile, { socials: ['https://x'] }, { socials: {} }],
    ['socials without the member', readProfile, {}, { socials: {} }],
    [
      'a social address that is an object',
      readProfile,
      { socials: { github: { url: 'https://x' } } },
      { socials: { github: '' } },
    ],
  ] as const)('%s', (_name, read: (body: unknown) => unknown, body, expected) => {
    const record = read(body);
    if (expected === null) expect(record).toBeNull();
    else expect(record).toMatchObject(expected);
  });
});
