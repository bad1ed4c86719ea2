// Runs seeded review sequences through ts-fsrs's FSRS-6 algorithm and prints
// one tab-separated line per answer. Called by make-fixture.sh.
'use strict';
const tsfsrs = require('ts-fsrs');
const installed = (/^v(\S+)/.exec(tsfsrs.FSRSVersion) || [])[1];
const wanted = process.argv[2];
if (wanted && installed !== wanted) {
    console.error(`ts-fsrs ${installed} installed, ${wanted} wanted`);
    process.exit(1);
}

// mulberry32: a small seeded generator, so the same sequences come every time.
function generator(seed) {
    let a = seed >>> 0;
    return () => {
        a = (a + 0x6d2b79f5) >>> 0;
        let t = a;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}
const random = generator(20261214);
const uniform = (lo, hi) => lo + (hi - lo) * random();

const algorithms = new Map();
function algorithm(retention) {
    if (!algorithms.has(retention)) {
        const params = tsfsrs.generatorParameters({
            request_retention: retention,
            maximum_interval: 36500,
            enable_fuzz: false,
            enable_short_term: true,
        });
        algorithms.set(retention, new tsfsrs.FSRSAlgorithm(params));
    }
    return algorithms.get(retention);
}

function pickGrade() {
    const x = random();
    return x < 0.2 ? 1 : x < 0.35 ? 2 : x < 0.85 ? 3 : 4;
}

// The time since the answer before: the same day, part of a day, about the
// scheduled interval, or a long gap.
function pickElapsed(scheduled) {
    const x = random();
    if (x < 0.25) return 0;
    if (x < 0.4) return uniform(0.01, 1);
    if (x < 0.8) return scheduled * uniform(0.3, 2.5);
    return uniform(1, 400);
}

const fixed = (v) => (v === null ? '' : String(v));
const lines = [];
function run(id, retention, answers) {
    const f = algorithm(retention);
    let memory = null;
    answers.forEach(([elapsed, grade], step) => {
        const r = memory === null ? null : f.forgetting_curve(elapsed, memory.stability);
        memory = f.next_state(memory, elapsed, grade);
        // next_interval rounds to whole days (at least 1); its argument times
        // the interval modifier is the interval before rounding.
        const interval = memory.stability * f.interval_modifier;
        const days = f.next_interval(memory.stability, elapsed);
        lines.push([id, step, retention, elapsed, grade, r, memory.stability, memory.difficulty, interval, days]
            .map(fixed).join('\t'));
    });
    return memory;
}

function randomSequence(id, retention) {
    const f = algorithm(retention);
    const count = 1 + Math.floor(random() * 15);
    let memory = null;
    const answers = [];
    for (let i = 0; i < count; ++i) {
        const elapsed = i === 0 ? 0 : pickElapsed(memory.stability * f.interval_modifier);
        const grade = pickGrade();
        answers.push([elapsed, grade]);
        memory = f.next_state(memory, elapsed, grade);
    }
    return answers;
}

let id = 0;
for (let i = 0; i < 300; ++i) {
    const retention = i < 240 ? 0.9 : i < 270 ? 0.8 : 0.95;
    run(id++, retention, randomSequence(id, retention));
}
// Edge cases: stability driven to its floor by lapses on the same day, and to its
// ceiling by easy answers long after they fell due.
run(id++, 0.9, [[0, 1], ...Array.from({length: 30}, () => [0, 1])]);
run(id++, 0.9, [[0, 4], ...Array.from({length: 30}, (_, i) => [Math.min(3 ** (i + 1), 30000), 4])]);
run(id++, 0.9, [[0, 3], [2, 1], [0, 1], [0, 2], [0, 3], [0, 4], [0.5, 1], [40, 3], [0, 3], [0.001, 2]]);
// Lapses long after a weak memory's last answer, where the post-lapse cap holds.
run(id++, 0.9, [[0, 1], [0, 1], [0, 1], [300, 1], [0, 1], [0, 1], [100, 1], [0, 1], [30, 1], [0, 2], [0.2, 1]]);
run(id++, 0.8, [[0, 1], [0, 1], [60, 1], [0, 3], [20, 1], [0, 1], [0, 1], [1000, 1]]);

console.log(`# FSRS-6 reference vectors from ts-fsrs ${installed} (${tsfsrs.FSRSVersion}), made by tools/fsrs-reference/make-fixture.sh`);
console.log('# FSRSAlgorithm with generatorParameters({request_retention, maximum_interval: 36500, enable_fuzz: false, enable_short_term: true}), default w');
console.log('# each line: one answer of a sequence through next_state(previous, elapsed_days, grade); elapsed 0 = same day;');
console.log('# retrievability = forgetting_curve(elapsed, previous stability) before the answer (empty on the first);');
console.log('# interval = stability * interval_modifier (before rounding); interval_days = next_interval(stability, elapsed) (rounded)');
console.log(['sequence', 'step', 'retention', 'elapsed_days', 'grade', 'retrievability', 'stability', 'difficulty',
    'interval', 'interval_days'].join('\t'));
for (const line of lines) console.log(line);
