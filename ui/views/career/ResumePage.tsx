import { FileDown } from '../shared/icons';
import { useEducation } from '../../data/career';
import type { EducationEntry } from '../../data/model';
import { useProfile } from '../../data/profile';
import { keyOf } from '../shared/listKey';
import { PageHeader } from '../shared/PageHeader';
import { StatePanel } from '../shared/StatePanel';
import { openExternal } from '../shared/openExternal';
import { yearRange } from '../shared/text';

const NO_CV_TEXT = "The CV PDF hasn't been uploaded yet — it can be added from the admin dashboard (Profile & CV).";

function EducationCard({ entry }: { entry: EducationEntry }) {
  const { field, location, grade } = entry;
  const period = yearRange(entry.startDate, entry.endDate, false);
  return (
    <li class="card flex items-start justify-between gap-4 p-6">
      <div class="min-w-0">
        <h3 class="text-lg font-semibold break-words">
          {entry.degree}
          {field !== undefined && (
            <>
              {' in '}
              <span class="font-display font-normal italic">{field}</span>
            </>
          )}
        </h3>
        <p class="break-words text-muted">
          {entry.institution}
          {location !== undefined && ` · ${location}`}
        </p>
        {period !== '' && <p class="text-xs text-subtle">{period}</p>}
      </div>
      {grade !== undefined && (
        <span class="shrink-0 rounded-xl bg-accent/10 px-4 py-2 font-mono text-accent">{grade}</span>
      )}
    </li>
  );
}

/** The CV button (or the missing-CV notice) and the education entries. */
export function ResumePage() {
  const profile = useProfile();
  const education = useEducation();
  const hasProfile = profile.data !== undefined;
  const cv = profile.data?.resume?.url;
  return (
    <>
      <PageHeader eyebrow="Curriculum vitae" title="Resume">
        {hasProfile && cv !== undefined && (
          <button type="button" class="btn-primary" onClick={() => openExternal(cv)}>
            <FileDown class="size-4" />
            Open CV (PDF)
          </button>
        )}
      </PageHeader>
      {hasProfile && cv === undefined && <div class="card mb-6 p-5 text-sm text-muted">{NO_CV_TEXT}</div>}
      <h2 class="mb-3 text-xl font-semibold">Education</h2>
      <StatePanel state={education}>
        {(list) => (
          <ul class="flex flex-col gap-3">
            {list.map((e, i) => (
              <EducationCard key={keyOf(e, i)} entry={e} />
            ))}
          </ul>
        )}
      </StatePanel>
    </>
  );
}
