import { describe, expect, it } from 'vitest';
import { readEducationEntry, readExperienceEntry, readSkill } from './career';
import { readCategories } from './categories';
import { recordOf } from './lenient';
import { readProfile, UNREADABLE_PROFILE_TEXT } from './profile';
import { readProjectDetail, readProjectList } from './projects';
import { readReleaseList } from './releases';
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
