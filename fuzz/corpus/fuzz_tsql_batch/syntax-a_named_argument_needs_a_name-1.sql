EXEC nosuchproc @a=1, @=2
