SELECT O_BB FROM #AllowedKeys [K_7_70]
