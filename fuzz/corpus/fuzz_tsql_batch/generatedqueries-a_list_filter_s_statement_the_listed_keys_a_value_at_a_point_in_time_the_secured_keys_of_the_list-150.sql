EXEC dbo.LKMV_EQ 1, 5, 0, 0, 5, 6, 7, 8, 0, 0, N'', N'SELECT O_BB, O_ID, N_BB, N_ID, O_STAT 
FROM DBO.FUNC_LKMV_GKUKS(0,0,5,6,''1;12;1;13'')  
', N' SELECT 

O_BB,O_ID,VALUE_1_30_1,ROWID_1A5FBB82_73BA_4286_8D86_B2460CE66218
 FROM 
 ( 
 SELECT  DISTINCT 
[K_1_10].[O_BB] AS O_BB,[K_1_10].[O_ID] AS O_ID, MAX 
 (  
   CASE  
     WHEN dbo.NPR.OTPID = 30 AND dbo.NPR.OTPBB = 1 AND ( dbo.[NPR].SR & 1 = 1 ) THEN OPV_IX_1_30_1_5.[OPV_VFLT]  
     ELSE NULL 
   END 
 ) AS VALUE_1_30_1 
 , MAX(  CASE WHEN [K_1_10].[O_STAT] =1 THEN 1 ELSE 0 END ) AS [O_STAT] ,
 ROW_NUMBER() OVER( ORDER BY [K_1_10].[O_BB] ASC, [K_1_10].[O_ID] ASC   ) AS ROWID_1A5FBB82_73BA_4286_8D86_B2460CE66218
 FROM 
#AllowedKeys [K_1_10]



 LEFT OUTER JOIN 
 ( 
   SELECT	OP_OBB, 
           OP_OID, 
           OP_IL, 
           OPV_OTPBB, 
           OPV_OTPID, 
           OPV_VFLT 
   FROM 
   ( 
      SELECT OP_OBB, 
             OP_OID, 
             OP_IL, 
             OPV_STAT, 
             OPV_OTPBB, 
             OPV_OTPID, 
             OPV_VFLT, 
             ROW_NUMBER() OVER ( PARTITION BY OPV_OPID, OPV_OPBB 
                                 ORDER BY OPV_DAT DESC, OPV_TIM DESC ) AS ROWNUMBER 
						FROM  DBO.[IX_VIEW_NDCME_1_5] WITH (NOEXPAND) 
			  WHERE 
				DBO.[IX_VIEW_NDCME_1_5].OPV_OTPID	=	30	AND 
				DBO.[IX_VIEW_NDCME_1_5].OPV_OTPBB	=	1
         AND (( OPV_DAT < @DAT ) OR ( OPV_DAT = @DAT AND OPV_TIM <= @TIM )) 
   ) T 
   WHERE ROWNUMBER = 1 AND (OPV_STAT = 1 OR OP_IL = 1) 
	)OPV_IX_1_30_1_5 
 ON 
[K_1_10].O_ID = OPV_IX_1_30_1_5.OP_OID AND 
[K_1_10].O_BB = OPV_IX_1_30_1_5.OP_OBB 

 LEFT OUTER JOIN [dbo].[NPR]
 ON 
[K_1_10].[N_ID] = [dbo].[NPR].[N_ID] AND 
[K_1_10].[N_BB] = [dbo].[NPR].[N_BB] 
 AND ( 
( DBO.NPR.OTPID = 30 AND DBO.NPR.OTPBB = 1 )
)

 WHERE ( (                                                                             
	   CONVERT(NCHAR(24), CONVERT(BINARY(4), [K_1_10].[O_BB]) + CONVERT(BINARY(8), [K_1_10].[O_ID]), 2) IN ( ''00000001000000000000000C'',''00000001000000000000000D'' )
 )                                                                             
)
GROUP BY [K_1_10].O_BB, [K_1_10].O_ID 
 ) [1_8]
 WHERE  [O_STAT] = 1 
 ORDER BY ROWID_1A5FBB82_73BA_4286_8D86_B2460CE66218 ASC 
 OPTION  ( KEEP PLAN )', N'', N'', 45000, 1
