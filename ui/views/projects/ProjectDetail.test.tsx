import { cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setApiBase } from '../../data/api';
import type { ProjectDetail, Release } from '../../data/model';
import { installFakeHost } from '../../native/fakeHost';
import { ProjectDetailBody } from './ProjectDetail';

const SHA = 'e'.repeat(64);
const release = (platform: string, version: string): Release => ({
  platform,
  version,
  downloadCount: '1',
  downloadUrl: `/files/releases/${platform}-${version}.zip`,
  file: { name: `${platform}-${version}.zip`, size: 10, checksumSha256: SHA },
  // Releases inside a project's detail come without their project.
  project: null,
});
const project = (title: string): ProjectDetail => ({
  slug: 'p',
  title,
  technologies: [],
  gallery: [],
  releases: [release('LINUX', '1.8.0'), release('WINDOWS', '1.7.2')],
});

beforeEach(() => setApiBase('http://localhost:4000/api/v1'));
afterEach(() => {
  cleanup();
  delete window.__HOST_BRIDGE__;
});

describe('project detail downloads in the desktop host', () => {
  it.each([
    ['Ledgerline', ['Ledgerline 1.8.0', 'Ledgerline 1.7.2']],
    ['', ['1.8.0', '1.7.2']],
  ])('with the title %j name the releases %j for the notification', async (title, labels) => {
    const host = installFakeHost();
    render(<ProjectDetailBody project={project(title)} />);
    await host.answerList([]);
    expect(host.argsOf('download.list')).toHaveLength(1);
    for (const button of screen.getAllByRole('button', { name: 'Download' })) fireEvent.click(button);
    expect(host.argsOf('download.start').map((args) => args.label)).toEqual(labels);
  });
});
