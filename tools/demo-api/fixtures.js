// The portfolio's records as the API sends them. Optional members are present
// on some records and absent (or null) on others so every branch of the views
// has something to show. Media paths are mostly "/files/..." (resolved by the
// page against the API origin); a few are absolute to cover that branch too.

const COVER_TITLES = {
  tidepool: 'Tidepool',
  ledgerline: 'Ledgerline',
  fieldnotes: 'Fieldnotes',
  quay: 'Quay',
  lumen: 'Lumen Design System',
  'atlas-checkout': 'Atlas Checkout',
  'harbor-cms': 'Harbor CMS',
  'tiny-hash': 'tiny-hash',
};

export function coverTitles() {
  return COVER_TITLES;
}

const CATEGORIES = [
  { id: 1, slug: 'flutter-apps', name: 'Flutter Apps' },
  { id: 2, slug: 'desktop-apps', name: 'Desktop Apps' },
  { id: 3, slug: 'web-platforms', name: 'Web Platforms' },
  { id: 4, slug: 'open-source', name: 'Open Source' },
];

const tech = (id, name) => ({ id, name });
const T = {
  dart: tech(1, 'Dart'),
  flutter: tech(2, 'Flutter'),
  firebase: tech(3, 'Firebase'),
  rust: tech(4, 'Rust'),
  ts: tech(6, 'TypeScript'),
  react: tech(7, 'React'),
  preact: tech(8, 'Preact'),
  postgres: tech(9, 'PostgreSQL'),
  node: tech(10, 'Node.js'),
  cpp: tech(11, 'C++'),
  gtk: tech(12, 'GTK'),
  sqlite: tech(13, 'SQLite'),
  go: tech(14, 'Go'),
  css: tech(15, 'CSS'),
  figma: tech(16, 'Figma'),
  kotlin: tech(17, 'Kotlin'),
};

/**
 * Builds every record. `origin` is the server's own origin (for the absolute
 * media addresses); `media` is the Map from buildMedia (for sizes and sums).
 */
export function buildFixtures({ origin, media }) {
  const category = (slug) => {
    const c = CATEGORIES.find((x) => x.slug === slug);
    return { id: c.id, slug: c.slug, name: c.name };
  };
  const fileOf = (name) => {
    const f = media.get(`releases/${name}`);
    return { name, size: f.size, checksumSha256: f.sha256, mimeType: f.type };
  };
  const cover = (name, alt) => ({ url: `/files/covers/${name}.svg`, ...(alt === undefined ? {} : { alt }) });
  const image = (id, n, alt) => ({
    id,
    kind: 'IMAGE',
    url: `/files/gallery/shot-${n}.png`,
    ...(alt === undefined ? {} : { alt }),
  });

  const projects = [
    {
      id: 101,
      slug: 'tidepool',
      title: 'Tidepool',
      featured: true,
      summary: 'A calm tide and swell planner for surfers and sea swimmers, offline first.',
      description:
        'Tidepool turns raw harmonic tide tables into a glanceable day plan.\n\nIt caches a month of predictions per spot, so it works on the beach without signal, and syncs favourite spots across devices.',
      category: category('flutter-apps'),
      cover: cover('tidepool', 'Tidepool tide chart on a phone'),
      technologies: [T.flutter, T.dart, T.firebase],
      liveUrl: 'https://tidepool.arinvesk.dev',
      gallery: [
        image(1, 1, 'Tide chart'),
        image(2, 2),
        { id: 3, kind: 'VIDEO', url: '/files/gallery/tidepool-tour.mp4', alt: 'Product tour' },
      ],
      publishedAt: '2024-04-02T09:00:00Z',
    },
    {
      id: 102,
      slug: 'ledgerline',
      title: 'Ledgerline',
      featured: true,
      summary:
        'Plain-text double-entry bookkeeping with a fast native desktop UI. [EDIT: add the benchmark numbers once they are final]',
      description:
        'Ledgerline reads and writes plain-text ledgers, so your books stay diffable and yours.\n\nA native shell keeps it small: it starts in well under a second and stays under 60 MB of memory with ten years of transactions.',
      category: category('desktop-apps'),
      cover: { url: `${origin}/files/covers/ledgerline.svg`, alt: 'Ledgerline account register' },
      technologies: [T.rust, T.gtk, T.ts, T.sqlite],
      liveUrl: 'https://ledgerline.arinvesk.dev',
      gallery: [image(4, 3, 'Register view'), image(5, 4, 'Reports')],
      publishedAt: '2024-09-18T12:00:00Z',
    },
    {
      id: 103,
      slug: 'fieldnotes',
      title: 'Fieldnotes',
      featured: true,
      summary: 'Voice and photo notes for field researchers, tagged by place and time.',
      description: '[EDIT: rewrite after the user interviews]',
      category: category('flutter-apps'),
      cover: cover('fieldnotes'),
      technologies: [T.flutter, T.dart, T.kotlin, T.sqlite],
      gallery: [],
      publishedAt: '2023-11-05T08:30:00Z',
    },
    {
      id: 104,
      slug: 'quay',
      title: 'Quay',
      featured: true,
      summary: 'A keyboard-first launcher for developer tools on Linux and ChromeOS.',
      category: category('desktop-apps'),
      cover: cover('quay', 'Quay command palette'),
      technologies: [T.cpp, T.gtk],
      gallery: [image(6, 5, 'Command palette'), { id: 7, kind: 'EMBED', url: 'https://example.invalid/embed/quay' }],
      publishedAt: '2023-06-21T10:00:00Z',
    },
    {
      id: 105,
      slug: 'lumen',
      title: 'Lumen Design System',
      featured: true,
      summary: 'Tokens, components and documentation for a fintech product family.',
      description:
        'Lumen unified four product teams on one set of tokens and 60 accessible components, cutting UI review time by half.',
      category: category('web-platforms'),
      cover: cover('lumen', 'Lumen component gallery'),
      technologies: [T.ts, T.react, T.css, T.figma],
      liveUrl: 'https://lumen.arinvesk.dev',
      gallery: [image(8, 6, 'Button and input states')],
      publishedAt: '2022-10-12T09:00:00Z',
    },
    {
      id: 106,
      slug: 'atlas-checkout',
      title: 'Atlas Checkout',
      summary: 'A one-page checkout that lifted conversion by 11 % for a travel marketplace.',
      category: category('web-platforms'),
      cover: cover('atlas-checkout'),
      technologies: [T.preact, T.ts, T.node, T.postgres],
      liveUrl: null,
      gallery: [],
      publishedAt: '2022-03-30T09:00:00Z',
    },
    {
      id: 107,
      slug: 'harbor-cms',
      title: 'Harbor CMS',
      summary: 'A headless CMS for small newsrooms with scheduled publishing and roles.',
      description:
        'Harbor powers three regional newsrooms. Editors schedule stories, photographers upload straight from the field, and the public site is rebuilt in seconds.',
      category: category('web-platforms'),
      cover: cover('harbor-cms', 'Harbor editor view'),
      technologies: [T.node, T.ts, T.postgres],
      gallery: [image(9, 2, 'Story editor')],
      publishedAt: '2021-07-14T09:00:00Z',
    },
    {
      id: 108,
      slug: 'tiny-hash',
      title: 'tiny-hash',
      summary: 'A 600-byte streaming SHA-256 for embedded JavaScript runtimes.',
      category: category('open-source'),
      cover: cover('tiny-hash'),
      technologies: [T.ts],
      liveUrl: 'https://github.com/arinvesk/tiny-hash',
      gallery: [],
      publishedAt: '2021-02-02T09:00:00Z',
    },
    {
      id: 109,
      slug: 'gtk-lens',
      title: 'gtk-lens',
      summary: 'An inspector overlay that shows GTK widget trees and CSS nodes live.',
      category: category('open-source'),
      technologies: [T.cpp, T.gtk],
      gallery: [],
      publishedAt: '2020-11-20T09:00:00Z',
    },
    {
      id: 110,
      slug: 'sqlite-sync',
      title: 'sqlite sync kit',
      summary: 'Conflict-free replication helpers for SQLite databases on mobile.\n\n[EDIT: link the talk]  ',
      category: category('open-source'),
      technologies: [T.go, T.sqlite],
      gallery: [],
      publishedAt: '2020-05-09T09:00:00Z',
    },
    {
      id: 111,
      slug: 'wayfinder',
      title: 'Wayfinder',
      summary: 'Indoor navigation prototype for a hospital campus, built in a two-week sprint.',
      category: category('flutter-apps'),
      technologies: [T.flutter, T.dart],
      gallery: [],
      publishedAt: '2019-12-01T09:00:00Z',
    },
    {
      id: 112,
      slug: 'cuecard',
      title: 'Cuecard',
      category: category('desktop-apps'),
      technologies: [],
      gallery: [],
      publishedAt: '2019-08-15T09:00:00Z',
    },
    {
      id: 113,
      slug: 'studio notes',
      title: 'Studio Notes',
      summary: 'Weekly notes on building small, fast software. Not tied to a category yet.',
      technologies: [T.preact],
      gallery: [],
      publishedAt: '2019-03-03T09:00:00Z',
    },
  ];

  const release = (r) => r;
  const releases = [
    release({
      id: 201,
      projectSlug: 'ledgerline',
      platform: 'LINUX',
      version: '1.8.0',
      releasedAt: '2025-02-11T10:00:00Z',
      downloadCount: 1284,
      downloadUrl: '/files/releases/ledgerline-1.8.0-x86_64.tar.gz',
      releaseNotes:
        'Faster imports for large CSV statements, a new budget view and [EDIT: mention the Flatpak] better keyboard navigation throughout the register.',
      file: fileOf('ledgerline-1.8.0-x86_64.tar.gz'),
    }),
    release({
      id: 202,
      projectSlug: 'ledgerline',
      platform: 'WINDOWS',
      version: '1.8.0',
      releasedAt: '2025-02-11T10:00:00Z',
      downloadCount: 3410,
      downloadUrl: `${origin}/files/releases/ledgerline-1.8.0-setup.exe`,
      releaseNotes: 'Faster imports for large CSV statements and a new budget view.',
      file: fileOf('ledgerline-1.8.0-setup.exe'),
    }),
    release({
      id: 203,
      projectSlug: 'ledgerline',
      platform: 'MACOS',
      version: '1.8.0',
      releasedAt: '2025-02-10T18:00:00Z',
      downloadCount: 1,
      downloadUrl: '/files/releases/ledgerline-1.8.0.dmg',
      file: fileOf('ledgerline-1.8.0.dmg'),
    }),
    release({
      id: 204,
      projectSlug: 'tidepool',
      platform: 'ANDROID',
      version: '2.4.0',
      releasedAt: '2024-12-03T08:00:00Z',
      downloadCount: 5120,
      downloadUrl: '/files/releases/tidepool-2.4.0.apk',
      releaseNotes: 'Swell forecasts for 300 new spots.',
      file: fileOf('tidepool-2.4.0.apk'),
    }),
    release({
      id: 205,
      projectSlug: 'tidepool',
      platform: 'IOS',
      version: '2.4.0',
      releasedAt: '2024-12-03T08:00:00Z',
      downloadCount: 0,
      releaseNotes: 'Available on the App Store.',
    }),
    release({
      id: 206,
      projectSlug: 'quay',
      platform: 'LINUX',
      version: '3.1.0',
      releasedAt: '2024-07-19T14:30:00Z',
      downloadCount: 842,
      downloadUrl: '/files/releases/quay-3.1.0-linux.tar.gz',
      releaseNotes: '',
      file: fileOf('quay-3.1.0-linux.tar.gz'),
    }),
    release({
      id: 207,
      projectSlug: 'quay',
      platform: 'CHROMEOS',
      version: '3.1.0',
      releasedAt: '2024-07-19T14:30:00Z',
      downloadCount: 57,
      downloadUrl: '/files/releases/quay-3.1.0-chromeos.zip',
      file: fileOf('quay-3.1.0-chromeos.zip'),
    }),
    release({
      id: 208,
      projectSlug: 'tidepool',
      platform: 'ANDROID',
      version: '2.3.1',
      releasedAt: '2024-05-27T08:00:00Z',
      downloadCount: 2210,
      downloadUrl: '/files/releases/tidepool-2.3.1.apk',
      releaseNotes: 'Fixes a crash when a spot had no tide station.',
      file: fileOf('tidepool-2.3.1.apk'),
    }),
    release({
      id: 209,
      projectSlug: 'fieldnotes',
      platform: 'ANDROID',
      version: '0.9.2',
      releasedAt: '2024-01-15T09:00:00Z',
      downloadCount: 96,
      downloadUrl: '/files/releases/fieldnotes-0.9.2.apk',
      releaseNotes: 'Beta: offline transcription.',
      file: fileOf('fieldnotes-0.9.2.apk'),
    }),
    release({
      id: 210,
      platform: 'WINDOWS',
      version: '0.1.0',
      releasedAt: '2019-09-01T09:00:00Z',
      downloadCount: 12,
      releaseNotes: 'Archived build of a retired tool; no download is offered any more.',
    }),
  ];

  const projectRef = (slug) => {
    const p = projects.find((x) => x.slug === slug);
    return p ? { id: p.id, slug: p.slug, title: p.title } : undefined;
  };
  const publicRelease = ({ projectSlug, ...r }) => {
    const project = projectSlug ? projectRef(projectSlug) : undefined;
    return project ? { ...r, project } : r;
  };

  /** @param {Record<string, any>} project */
  const summaryOf = ({ description, liveUrl, gallery, publishedAt, ...summary }) => summary;
  const detailOf = (p) => ({
    ...p,
    releases: releases.filter((r) => r.projectSlug === p.slug).map(publicRelease),
  });

  const categories = [
    ...CATEGORIES.map((c) => ({ ...c, projectCount: projects.filter((p) => p.category?.slug === c.slug).length })),
    { id: 5, slug: 'games', name: 'Games', projectCount: 0 },
    { id: 6, slug: 'talks', name: 'Talks' },
  ];

  const profile = {
    fullName: 'Arin Vesk',
    headline: 'Product engineer',
    location: 'Lisbon, Portugal',
    bio: 'I build calm, fast software: Flutter apps that work offline, native desktop tools that start at once, and web platforms that small teams can run.\n\nBefore going independent I led the design-system team at a fintech scale-up. [EDIT: add the conference list]\n\nI like plain-text formats, small binaries and honest progress bars.',
    roles: ['Product Engineer', 'Flutter & Desktop Developer', 'Design Systems Lead'],
    expertise: [
      'Offline-first sync',
      'Accessibility audits',
      'Performance budgets',
      'Native packaging',
      'Technical writing',
    ],
    socials: {
      github: 'https://github.com/arinvesk',
      linkedin: 'https://www.linkedin.com/in/arinvesk',
      'personal site': 'https://arinvesk.dev',
      mastodon: '',
      dribbble: null,
      email: 'mailto:hello@arinvesk.dev',
    },
    availableForWork: true,
    avatar: { url: '/files/avatar.png', alt: 'Arin Vesk' },
    resume: { url: '/files/arin-vesk-cv.pdf' },
  };

  const skills = [
    { id: 1, name: 'TypeScript', group: 'Languages', level: 95 },
    { id: 2, name: 'Dart', group: 'Languages', level: 90 },
    { id: 3, name: 'Flutter', group: 'Frameworks', level: 92 },
    { id: 4, name: 'Rust', group: 'Languages', level: 70 },
    { id: 5, name: 'C++', group: 'Languages', level: 65 },
    { id: 6, name: 'Preact & React', group: 'Frameworks', level: 88 },
    { id: 7, name: 'GTK', group: 'Frameworks' },
    { id: 8, name: 'PostgreSQL', group: 'Data', level: 80 },
    { id: 9, name: 'SQLite', group: 'Data', level: null },
    { id: 10, name: 'Figma', group: 'Design', level: 75 },
    { id: 11, name: 'Kotlin', group: 'Languages', level: 0 },
    { id: 12, name: 'Accessibility (WCAG 2.2)', group: 'Design', level: 85 },
  ];

  const experience = [
    {
      id: 1,
      company: 'Independent',
      title: 'Product Engineer & Consultant',
      startDate: '2022-05-01',
      endDate: '2023-01-01',
      isCurrent: true,
      description:
        'Design and build of mobile, desktop and web products for small teams, from first sketch to store release.',
      highlights: [
        'Shipped Ledgerline to 5,000 users on three desktop platforms',
        'Cut the Tidepool cold start from 2.1 s to 0.6 s',
      ],
    },
    {
      id: 2,
      company: 'Northwind Pay',
      title: 'Design Systems Lead',
      startDate: '2019-03-01',
      endDate: '2022-04-30',
      isCurrent: false,
      description:
        'Led a team of five building Lumen, the design system behind four products. [EDIT: add headcount numbers]',
      highlights: [
        '60 accessible components adopted by four product teams',
        'Halved UI review time with visual regression tests',
        'Introduced performance budgets in CI',
      ],
    },
    {
      id: 3,
      company: 'Harbor Media',
      title: 'Full-stack Developer',
      startDate: '2018-02-01',
      endDate: '2018-11-30',
      description: '[EDIT: expand]',
      highlights: [],
    },
    {
      id: 4,
      company: 'Open-source maintainer',
      title: 'Maintainer, tiny-hash and gtk-lens',
      highlights: ['Reviewed 200+ pull requests'],
    },
  ];

  const education = [
    {
      id: 1,
      degree: 'MSc',
      field: 'Human-Computer Interaction',
      institution: 'University of Lisbon',
      location: 'Lisbon',
      startDate: '2016-09-01',
      endDate: '2018-07-15',
      grade: '18/20',
    },
    {
      id: 2,
      degree: 'BSc',
      field: 'Computer Science',
      institution: 'University of Porto',
      startDate: '2013-09-01',
      endDate: '2016-06-30',
    },
    { id: 3, degree: 'Certificate in Accessibility', institution: 'IAAP', location: 'Online', startDate: '2021-03-01' },
    { id: 4, degree: 'Exchange semester', institution: 'TU Delft', location: 'Delft', grade: 'Pass' },
  ];

  const services = [
    {
      id: 1,
      title: 'Flutter apps',
      summary: 'Offline-first mobile apps for Android and iOS, from prototype to store release.',
    },
    {
      id: 2,
      title: 'Desktop tools',
      summary: 'Small native desktop apps for Linux, Windows and macOS that start at once and stay light.',
    },
    {
      id: 3,
      title: 'Design systems',
      summary: 'Tokens, accessible components and the documentation that keeps a product family consistent.',
    },
    {
      id: 4,
      title: 'Performance reviews',
      summary: 'A week-long audit of start-up time, bundle size and memory, with a prioritised fix list.',
    },
  ];

  return {
    profile,
    categories,
    projectSummaries: projects.map(summaryOf),
    projectDetail: (slug) => {
      const p = projects.find((x) => x.slug === slug);
      return p ? detailOf(p) : undefined;
    },
    releases: releases.map(publicRelease),
    skills,
    experience,
    education,
    services,
  };
}
