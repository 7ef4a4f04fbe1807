import { useSkills } from '../../data/career';
import type { Skill } from '../../data/model';
import { keyOf } from '../shared/listKey';
import { PageHeader } from '../shared/PageHeader';
import { StatePanel } from '../shared/StatePanel';
import { groupSkills } from './skillGroups';

function SkillRow({ skill }: { skill: Skill }) {
  const { level } = skill;
  return (
    <li class="py-1.5">
      <div class="flex items-baseline justify-between gap-3">
        <span class="min-w-0 break-words">{skill.name}</span>
        {level !== undefined && <span class="text-xs text-subtle">{`${level}%`}</span>}
      </div>
      {level !== undefined && (
        <div class="mt-1 h-1 overflow-hidden rounded-full bg-elevated" aria-hidden="true">
          <div class="h-full rounded-full bg-linear-to-r from-accent to-accent-alt" style={{ width: `${level}%` }} />
        </div>
      )}
    </li>
  );
}

/** The skills, one card per group, each with its level bar. */
export function SkillsPage() {
  const skills = useSkills();
  return (
    <>
      <PageHeader eyebrow="Capabilities" title="Skills" />
      <StatePanel state={skills}>
        {(list) => (
          <div class="grid grid-cols-2 gap-4">
            {groupSkills(list).map((group) => (
              <section key={group.name} class="card min-w-0 p-6">
                <h2 class="eyebrow mb-4">{group.name}</h2>
                <ul>
                  {group.skills.map((s, i) => (
                    <SkillRow key={keyOf(s, i)} skill={s} />
                  ))}
                </ul>
              </section>
            ))}
          </div>
        )}
      </StatePanel>
    </>
  );
}
