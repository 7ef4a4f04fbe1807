import { useExperience } from '../../data/career';
import type { ExperienceEntry } from '../../data/model';
import { keyOf } from '../shared/listKey';
import { PageHeader } from '../shared/PageHeader';
import { StatePanel } from '../shared/StatePanel';
import { cleanText, yearRange } from '../shared/text';

function Entry({ entry }: { entry: ExperienceEntry }) {
  const description = cleanText(entry.description);
  const { highlights } = entry;
  return (
    <li class="relative pb-10 pl-8">
      <span class="absolute top-1.5 -left-[6.5px] size-3 rounded-full bg-accent" />
      <p class="font-mono text-xs text-subtle">{yearRange(entry.startDate, entry.endDate, entry.isCurrent)}</p>
      <h2 class="mt-1 text-xl font-semibold break-words">{entry.company}</h2>
      <p class="break-words text-muted">{entry.title}</p>
      {description !== '' && <p class="mt-2 max-w-2xl text-sm break-words text-muted">{description}</p>}
      {highlights.length > 0 && (
        <ul class="mt-2 list-disc pl-5 text-sm text-muted">
          {highlights.map((h, i) => (
            <li key={i}>{h}</li>
          ))}
        </ul>
      )}
    </li>
  );
}

/** The work history as a timeline. */
export function ExperiencePage() {
  const experience = useExperience();
  return (
    <>
      <PageHeader eyebrow="Career" title="Experience" />
      <StatePanel state={experience}>
        {(list) => (
          <ol class="ml-2 border-l">
            {list.map((e, i) => (
              <Entry key={keyOf(e, i)} entry={e} />
            ))}
          </ol>
        )}
      </StatePanel>
    </>
  );
}
