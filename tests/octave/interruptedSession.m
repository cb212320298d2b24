function interruptedSession(folder, rounds)
%INTERRUPTEDSESSION  The Octave side of test_interrupt.sh: ROUNDS times, a
%   Korvane call that would run for minutes (a complete graph of 100 nodes
%   with maxSize 6), which the shell interrupts with SIGINT; each round
%   writes FOLDER/started<k> (holding this process's id) just before the
%   call and FOLDER/ended<k> (the time the call ended, in seconds since the
%   epoch, and the error's identifier) after it. Then a valid call, whose
%   labels it checks.
  n = 100;
  [columns, rows] = find((ones(n) - eye(n)).');
  rowStart = Quenlet(rows, n, numel(rows));
  colIndex = int32(columns);
  value = ones(numel(rows), 1);
  for round = 1:rounds
    marker = fopen(fullfile(folder, sprintf('started%d', round)), 'w');
    fprintf(marker, '%d\n', getpid());
    fclose(marker);
    identifier = 'none: the call returned';
    try
      Korvane(6, rowStart, colIndex, value, n, numel(rows));
    catch failure
      identifier = failure.identifier;
    end
    ended = fopen(fullfile(folder, sprintf('ended%d', round)), 'w');
    fprintf(ended, '%.6f %s\n', time(), identifier);
    fclose(ended);
  end
  % The same session goes on: a valid call gives the right labels.
  labels = Korvane(2, int32([0 1 3]), int32([2 1 3 2]), [1 1 1 1], 3, 4);
  expectEqual(labels, int32([1 1 1]), 'a valid call after the interrupts');
  disp('interruptedSession: the session went on');
end
