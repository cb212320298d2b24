function best = bestTime(job)
%BESTTIME  The best of several runs of JOB (a function handle), in seconds,
%   after a warm-up run: the machine is shared, and the least disturbed run
%   is the one that tells the code's own cost.
  job();
  best = inf;
  for attempt = 1:7
    started = tic();
    job();
    best = min(best, toc(started));
  end
end
